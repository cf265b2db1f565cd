// Names for uploaded files that the editor's file prompt can type.
#include "host/studio/disk_names.h"

namespace host::studio {
namespace {

constexpr char kStandIn = '_';
constexpr std::string_view kUnnamed = "UPLOAD";

// A character the prompt takes and the disk keeps as a plain part of a name:
// `\`, `/` and `:` mean directories and drives to the DOS layer.
bool keeps(char c) { return c >= 0x20 && c < 0x7F && c != '/' && c != '\\' && c != ':'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string disk_name_for(std::string_view uploaded) {
    // A browser may hand over a path; the file's own name is its last part.
    if (auto slash = uploaded.find_last_of("/\\"); slash != std::string_view::npos) uploaded.remove_prefix(slash + 1);
    std::string name;
    // A character outside ASCII is several bytes of UTF-8 and stands for one.
    for (std::size_t i = 0; i < uploaded.size(); ++i) {
        auto byte = static_cast<unsigned char>(uploaded[i]);
        if ((byte & 0xC0) == 0x80) continue;
        name += keeps(static_cast<char>(byte)) ? static_cast<char>(byte) : kStandIn;
    }
    name = std::string(trimmed(name));
    if (name.empty()) name = kUnnamed;
    if (name.front() == '.') name.front() = kStandIn;
    if (name.size() <= kTypedNameMax) return name;
    std::size_t dot = name.rfind('.');
    std::size_t ext_len = dot == std::string::npos ? 0 : name.size() - dot;
    if (ext_len >= kTypedNameMax / 2) ext_len = 0;  // more extension than name: cut it as a whole
    std::string base = name.substr(0, name.size() - ext_len);
    std::string ext = name.substr(name.size() - ext_len);
    base = std::string(trimmed(base.substr(0, kTypedNameMax - ext_len)));
    if (base.empty()) base = std::string(1, kStandIn);
    return base + ext;
}

}  // namespace host::studio
