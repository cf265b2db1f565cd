// Browser key presses (KeyboardEvent key and code) to PC character and scan codes.
#include "host/web/dom_keys.h"

#include "host/keyboard/pc_keys.h"
#include "host/output/ascii.h"

namespace host::web {
namespace {

using pc_keys::Named;
using platform::keyboard::Key;

struct DomName {
    std::string_view name;
    Named key;
};
// The browser reads Num Lock itself: the keypad arrives as cursor keys or
// as digits.
// clang-format off
constexpr DomName kDomNames[] = {
    {"Enter", Named::Enter},       {"Backspace", Named::Backspace}, {"Escape", Named::Escape},
    {"Tab", Named::Tab},           {"ArrowUp", Named::Up},          {"ArrowDown", Named::Down},
    {"ArrowLeft", Named::Left},    {"ArrowRight", Named::Right},    {"Home", Named::Home},
    {"End", Named::End},           {"PageUp", Named::PageUp},       {"PageDown", Named::PageDown},
    {"Insert", Named::Insert},     {"Delete", Named::Delete},       {"Pause", Named::Pause},
    {"Cancel", Named::Pause},  // Ctrl with Pause, as some systems name it
    {"ScrollLock", Named::ScrollLock},
    {"F1", Named::F1},  {"F2", Named::F2},  {"F3", Named::F3},  {"F4", Named::F4},  {"F5", Named::F5},
    {"F6", Named::F6},  {"F7", Named::F7},  {"F8", Named::F8},  {"F9", Named::F9},  {"F10", Named::F10},
};
// clang-format on

bool is_printable_ascii(std::string_view key) { return key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F; }

// The unshifted character of a physical letter or top-row key.
std::optional<char> char_of_code(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return ascii::lower(code[3]);
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return code[5];
    if (code == "Minus") return '-';
    if (code == "Equal") return '=';
    return std::nullopt;
}

}  // namespace

std::optional<Key> map_dom_key(std::string_view key, std::string_view code, pc_keys::Modifiers m) {
    for (const DomName& n : kDomNames)
        if (key == n.name) return pc_keys::named_key(n.key, m);
    // Ctrl with Alt is AltGr on some systems: the key is the character typed.
    bool chord = m.ctrl != m.alt;
    if (is_printable_ascii(key)) {
        if (!chord) return pc_keys::key_for_char(static_cast<unsigned char>(key[0]));
        if (auto k = pc_keys::chord_key(key[0], m)) return k;
    }
    // Alt on some layouts types a character of its own (Option on a Mac):
    // the PC's Alt chord is then the key's place on the keyboard.
    if (pc_keys::is_alt(m))
        if (auto c = char_of_code(code)) return pc_keys::chord_key(*c, m);
    return std::nullopt;
}

std::optional<desk::Action> map_dom_undo(std::string_view key, pc_keys::Modifiers m) {
    if (!m.ctrl || m.alt || key.size() != 1) return std::nullopt;
    char c = key[0];
    if ((c == 'z' || c == 'Z') && !m.shift) return desk::Action::Undo;
    if (c == 'z' || c == 'Z' || c == 'y' || c == 'Y') return desk::Action::Redo;
    return std::nullopt;
}

// The tools' table names letters in capitals and arrows by their direction.
std::optional<desk::Tool> map_dom_tool(std::string_view key, pc_keys::Modifiers m) {
    if (!m.ctrl || m.alt) return std::nullopt;
    constexpr std::string_view kArrow = "Arrow";
    if (key.starts_with(kArrow)) key.remove_prefix(kArrow.size());
    else if (key.size() != 1) return std::nullopt;
    return tool_key_for(key, m.shift);
}

}  // namespace host::web
