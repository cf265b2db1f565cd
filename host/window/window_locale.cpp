// The locale's character set, and titles made ASCII where it is not UTF-8.
#include "host/window/window_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string_view>

namespace host {
namespace {

struct StandIn {
    std::string_view utf8, ascii;
};

constexpr StandIn kStandIns[] = {
    {"\xE2\x80\x94", "-"},    // em dash
    {"\xE2\x80\x93", "-"},    // en dash
    {"\xE2\x80\xA6", "..."},  // ellipsis
    {"\xC3\x97", "x"},        // multiplication sign
};

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool use_the_desktops_character_set() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
    // Titles go out as ASCII then, and the program's character tests stay C's.
    std::setlocale(LC_CTYPE, "C");
    return false;
}

std::string ascii_title(const std::string& utf8) {
    std::string out;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        auto c = static_cast<unsigned char>(rest[0]);
        if (c < 0x80) {
            out += rest[0];
            rest.remove_prefix(1);
            continue;
        }
        bool replaced = false;
        for (const StandIn& s : kStandIns)
            if (rest.starts_with(s.utf8)) {
                out += s.ascii;
                rest.remove_prefix(s.utf8.size());
                replaced = true;
                break;
            }
        if (replaced) continue;
        out += '?';
        rest.remove_prefix(1);
        while (!rest.empty() && is_continuation(static_cast<unsigned char>(rest[0]))) rest.remove_prefix(1);
    }
    return out;
}

}  // namespace host
