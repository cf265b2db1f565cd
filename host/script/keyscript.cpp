// The key-script parser.
#include "host/script/keyscript.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/keyboard/pc_keys.h"
#include "host/output/ascii.h"
#include "host/script/script_reader.h"
#include "platform/scancode.h"

namespace host {
namespace {

using pc_keys::alt_scan_code;
using pc_keys::key_for_char;
using platform::keyboard::Key;
namespace scan = platform::scan;

struct NamedKey {
    const char* name;
    Key key;
};
// Spelled as the documentation spells them; the parser ignores case.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {13, scan::kEnter}},
    {"Esc", {27, scan::kEsc}},
    {"Backspace", {8, scan::kBackspace}},
    {"Tab", {9, scan::kTab}},
    {"lt", {'<', 0x33}},
    {"Up", {0, scan::kUp}},
    {"Down", {0, scan::kDown}},
    {"Left", {0, scan::kLeft}},
    {"Right", {0, scan::kRight}},
    {"Ctrl-Break", platform::keyboard::kCtrlBreak},
};

bool parse_hex_byte(std::string_view digits, uint8_t& value) {
    if (digits.size() != 2) return false;
    unsigned v = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 +
            static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : ascii::lower(c) - 'a' + 10);
    }
    value = static_cast<uint8_t>(v);
    return true;
}

// Longer than any name of one key: a longer name is none of them.
constexpr std::size_t kLongestFixedName = kLongestFixedKeyName;

// Every name of one key (the named keys, F1..F10, Shift-F1..Shift-F10,
// Alt-A..Alt-Z), in lower case, in an open-addressed hash table built once.
// A key script names most of its keys, so a name is taken as two words of
// eight characters, folded and hashed eight characters at a time, and
// compared whole; no string is built.
class FixedNames {
public:
    FixedNames() {
        for (const NamedKey& k : kNamedKeys) add(k.name, k.key);
        for (int n = 1; n <= 10; ++n) {
            add("F" + std::to_string(n), {0, static_cast<uint8_t>(scan::kF1 + n - 1)});
            add("Shift-F" + std::to_string(n), {0, static_cast<uint8_t>(scan::kShiftF1 + n - 1)});
        }
        for (char c = 'A'; c <= 'Z'; ++c) add(std::string("Alt-") + c, {0, alt_scan_code(c)});
    }

    bool find(std::string_view name, Key& key) const {
        if (name.empty() || name.size() > kLongestFixedName) return false;
        return look_up(words_of(name), name.size(), key);
    }

    // The name from `name` to the first '>' before `end`, which is looked
    // for in the same words that are folded and hashed.
    const char* find_closed(const char* name, const char* end, Key& key) const {
        const auto room = static_cast<std::size_t>(end - name);
        if (room < kLongestFixedName) {  // near the end of a piece: a character at a time
            const auto* close = static_cast<const char*>(std::memchr(name, '>', room));
            if (close == nullptr) return nullptr;
            return find({name, static_cast<std::size_t>(close - name)}, key) ? close : nullptr;
        }
        Words w;
        std::memcpy(w.data(), name, kLongestFixedName);
        std::size_t length = 0;
        if (uint64_t at = bytes_equal(w[0], '>')) {
            length = static_cast<std::size_t>(std::countr_zero(at)) / 8;
            w[0] &= below(length);
            w[1] = 0;
        } else if (uint64_t at1 = bytes_equal(w[1], '>')) {
            length = 8 + static_cast<std::size_t>(std::countr_zero(at1)) / 8;
            w[1] &= below(length - 8);
        } else {
            return nullptr;  // no '>' in the first 16: longer than any name of one key
        }
        if (length == 0 || !look_up(folded(w), length, key)) return nullptr;
        return name + length;
    }

private:
    static_assert(std::endian::native == std::endian::little, "the words are read little-endian");
    static_assert(kLongestFixedName == 16, "a name is two words");
    using Words = std::array<uint64_t, 2>;
    static constexpr uint64_t kEach = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;

    // The high bit of each byte of `w` that equals c (exact for the lowest
    // such byte, the one wanted; a byte above it may be flagged wrongly).
    static uint64_t bytes_equal(uint64_t w, char c) {
        const uint64_t x = w ^ (kEach * static_cast<unsigned char>(c));
        return (x - kEach) & ~x & kHigh;
    }
    // The low `bytes` bytes of a word.
    static uint64_t below(std::size_t bytes) { return bytes == 0 ? 0 : ~0ULL >> (64 - 8 * bytes); }

    // Upper-case ASCII letters made lower case, every other byte kept.
    static uint64_t fold_word(uint64_t w) {
        const uint64_t low7 = w & ~kHigh;
        const uint64_t from_a = low7 + kEach * (0x80 - 'A');
        const uint64_t past_z = low7 + kEach * (0x80 - 'Z' - 1);
        const uint64_t upper = from_a & ~past_z & ~w & kHigh;
        return w | upper >> 2;
    }
    static Words folded(Words w) { return {fold_word(w[0]), fold_word(w[1])}; }

    static Words words_of(std::string_view name) {
        Words w{};
        std::memcpy(w.data(), name.data(), name.size());
        return folded(w);
    }

    static std::size_t slot_of(const Words& w, std::size_t length) {
        const uint64_t h = (w[0] * 0x9E3779B97F4A7C15ULL) ^ (w[1] * 0xC2B2AE3D27D4EB4FULL) ^ length;
        return static_cast<std::size_t>(h >> 56) % kSlots;
    }

    static constexpr std::size_t kSlots = 256;  // several times the names, so probes stay short
    struct Entry {
        Words name{};  // folded, then zeros
        std::size_t length = 0;
        Key key;
    };

    bool look_up(const Words& w, std::size_t length, Key& key) const {
        for (std::size_t slot = slot_of(w, length);; slot = (slot + 1) % kSlots) {
            const Entry& e = slots_[slot];
            if (e.length == 0) return false;
            if (e.length == length && e.name == w) return key = e.key, true;
        }
    }

    void add(std::string_view name, Key key) {
        if (name.size() > kLongestFixedName) throw std::logic_error("a key name longer than the table holds");
        const Words w = words_of(name);
        std::size_t slot = slot_of(w, name.size());
        while (slots_[slot].length != 0) slot = (slot + 1) % kSlots;
        slots_[slot] = {w, name.size(), key};
    }

    std::array<Entry, kSlots> slots_{};
};

const FixedNames& fixed_names() {
    static const FixedNames table;  // built on first use, once for the process
    return table;
}

bool starts_with_word(std::string_view name, std::string_view lower_prefix) {
    if (name.size() < lower_prefix.size()) return false;
    for (std::size_t k = 0; k < lower_prefix.size(); ++k)
        if (ascii::lower(name[k]) != lower_prefix[k]) return false;
    return true;
}

bool parse_name(std::string_view name, Key& key, std::string& why) {
    if (fixed_names().find(name, key)) return true;
    uint8_t code = 0;
    if (starts_with_word(name, "ext-")) {
        if (!parse_hex_byte(name.substr(4), code)) return why = "wants two hexadecimal digits", false;
        key = {0, code};
        return true;
    }
    if (starts_with_word(name, "chr-")) {
        if (!parse_hex_byte(name.substr(4), code)) return why = "wants two hexadecimal digits", false;
        if (code == 0) return why = "is not a plain key (a zero code starts an extended key; use <Ext-XX>)", false;
        key = key_for_char(code);
        return true;
    }
    why = "is not a key name";
    return false;
}

std::string hex_name(const char* prefix, uint8_t code) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("<") + prefix + kDigits[code >> 4] + kDigits[code & 15] + ">";
}

std::string extended_key_text(uint8_t code) {
    for (const NamedKey& k : kNamedKeys)
        if (k.key.ch == 0 && !k.key.brk && k.key.scan == code) return std::string("<") + k.name + ">";
    if (code >= scan::kF1 && code < scan::kF1 + 10) return "<F" + std::to_string(code - scan::kF1 + 1) + ">";
    if (code >= scan::kShiftF1 && code < scan::kShiftF1 + 10)
        return "<Shift-F" + std::to_string(code - scan::kShiftF1 + 1) + ">";
    for (char c = 'A'; c <= 'Z'; ++c)
        if (alt_scan_code(c) == code) return std::string("<Alt-") + c + ">";
    return hex_name("Ext-", code);
}

}  // namespace

std::string key_script_text(const Key& key) {
    if (key.brk) return "<Ctrl-Break>";
    if (key.ch == 0) return extended_key_text(key.scan);
    for (const NamedKey& k : kNamedKeys)
        if (k.key.ch == key.ch) return std::string("<") + k.name + ">";
    if (key.ch >= 0x20 && key.ch < 0x7F) return std::string(1, static_cast<char>(key.ch));
    return hex_name("Chr-", key.ch);
}

bool find_fixed_key_name(std::string_view name, Key& key) { return fixed_names().find(name, key); }

const char* find_closed_fixed_key_name(const char* name, const char* end, Key& key) {
    return fixed_names().find_closed(name, end, key);
}

bool parse_key_name(std::string_view name, Key& key, std::string& why) { return parse_name(name, key, why); }

bool parse_script_keys(std::string_view text, std::vector<Key>& keys, KeyScriptError& error) {
    keys.clear();
    ScriptReader reader(true);
    std::vector<desk::Input> inputs;
    if (!reader.read(text, inputs) || !reader.finish()) {
        error = reader.error();
        return false;
    }
    keys.reserve(inputs.size());
    for (const desk::Input& in : inputs) keys.push_back(in.key);
    return true;
}

}  // namespace host
