// Fuzz target: any text as a whole key script (host::parse_script_keys). What
// the parser gives must agree with the text, and with the same text read in
// pieces: one key a character outside names, and an error that is the first
// fault, at a '<' or a NUL; a name too long or unclosed is one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/keyboard/pc_keys.h"
#include "host/script/keyscript.h"
#include "host/script/script_reader.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "key-script oracle: %s\n", what);
    std::abort();
}

bool same(const platform::keyboard::Key& a, const platform::keyboard::Key& b) {
    return a.ch == b.ch && a.scan == b.scan && a.brk == b.brk;
}

// The same text through the streaming reader, in pieces of 1 to 7 characters.
void check_pieces(std::string_view text, bool whole_ok, const std::vector<platform::keyboard::Key>& keys,
                  const host::KeyScriptError& error) {
    host::ScriptReader reader(true);
    std::vector<host::desk::Input> inputs;
    bool ok = true;
    for (std::size_t at = 0, size = 1; ok && at < text.size(); at += size, size = size % 7 + 1)
        ok = reader.read(text.substr(at, size), inputs);
    ok = ok && reader.finish();
    if (ok != whole_ok) finding("reading in pieces disagrees with the whole text");
    if (!ok) {
        if (reader.error().position != error.position || reader.error().message != error.message)
            finding("reading in pieces finds another error");
        return;
    }
    if (inputs.size() != keys.size()) finding("reading in pieces gives another number of keys");
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!same(inputs[i].key, keys[i])) finding("reading in pieces gives another key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::keyboard::Key> keys;
    host::KeyScriptError error;
    bool ok = host::parse_script_keys(text, keys, error);
    check_pieces(text, ok, keys, error);
    if (ok) {
        if (text.find('\0') != std::string_view::npos) finding("a NUL was taken");
        if (keys.size() > text.size()) finding("more keys than characters");
        if (text.find('<') == std::string_view::npos) {
            if (keys.size() != text.size()) finding("a plain text is not one key a character");
            for (std::size_t i = 0; i < text.size(); ++i)
                if (!same(keys[i], host::pc_keys::key_for_char(static_cast<unsigned char>(text[i]))))
                    finding("a plain character gave another key");
        }
        return 0;
    }
    if (error.position < 1 || error.position > text.size()) finding("the error position is outside the text");
    if (error.message.empty()) finding("an error without a reason");
    std::string_view before = text.substr(0, error.position - 1);
    if (before.find('\0') != std::string_view::npos) finding("a NUL before the error was passed over");
    char at = text[error.position - 1];
    if (at == '<') {
        // A key name that starts the first fault: everything before it is good.
        std::vector<platform::keyboard::Key> unused;
        host::KeyScriptError none;
        if (!host::parse_script_keys(before, unused, none)) finding("the text before a bad name does not parse");
        // Too long only when its '>' comes past the longest name; unclosed only when none comes.
        std::size_t close = text.find('>', error.position);
        // (The bad name itself is quoted in other messages, so only their start tells.)
        if (error.message.starts_with("key name too long") &&
            (close == std::string_view::npos || close - error.position <= host::kLongestKeyName))
            finding("a name said to be too long is not");
        if (error.message.starts_with("'<' starts a key name that has no closing") && close != std::string_view::npos)
            finding("a name said to be unclosed has its '>'");
    } else if (at == '\0') {
        // Before a NUL a name may still be open, but nothing has gone wrong.
        host::ScriptReader reader(true);
        std::vector<host::desk::Input> inputs;
        if (!reader.read(before, inputs)) finding("a fault before the first NUL was passed over");
    } else {
        finding("the error points at neither '<' nor NUL");
    }
    return 0;
}
