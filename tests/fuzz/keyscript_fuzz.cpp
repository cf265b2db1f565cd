// Fuzz target: any text as a whole key script. What the parser gives must
// agree with the text: one key a character outside names, and an error that
// points at a '<' or a NUL, with all before it good.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/keyscript.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "key-script oracle: %s\n", what);
    std::abort();
}

bool same(const platform::keyboard::Key& a, const platform::keyboard::Key& b) {
    return a.ch == b.ch && a.scan == b.scan && a.brk == b.brk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::keyboard::Key> keys;
    host::KeyScriptError error;
    if (host::parse_key_script(text, keys, error)) {
        if (text.find('\0') != std::string_view::npos) finding("a NUL was taken");
        if (keys.size() > text.size()) finding("more keys than characters");
        if (text.find('<') == std::string_view::npos) {
            if (keys.size() != text.size()) finding("a plain text is not one key a character");
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!same(keys[i], host::key_for_char(static_cast<unsigned char>(text[i]))))
                    finding("a plain character gave another key");
        }
        return 0;
    }
    if (error.position < 1 || error.position > text.size()) finding("the error position is outside the text");
    if (error.message.empty()) finding("an error without a reason");
    char at = text[error.position - 1];
    if (at != '<' && at != '\0') finding("the error points at neither '<' nor NUL");
    std::vector<platform::keyboard::Key> before;
    host::KeyScriptError unused;
    if (!host::parse_key_script(text.substr(0, error.position - 1), before, unused))
        finding("the text before the error does not parse");
    return 0;
}
