// The PC keyboard as the BIOS reported it: which character and scan code a
// key gives alone and with Shift, Ctrl or Alt; key scripts, the window and
// the page all take their codes from here. The window and the web page
// each name their keys in their own way and come here for the codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace host::pc_keys {

// The keys that type no character of their own, in no particular order but
// F1..F10, which are consecutive.
// clang-format off
enum class Named : uint8_t {
    Enter, Backspace, Escape, Tab,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    Pause, ScrollLock,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
};
// clang-format on

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key a plain character gives on the US keyboard (its character code and
// the scan code of the key that types it); scan code 0 for a character no
// key types.
platform::keyboard::Key key_for_char(unsigned char ch);

// key_for_char of every character, as one table indexed by the character.
constexpr std::size_t kCharCount = 256;
const std::array<platform::keyboard::Key, kCharCount>& char_keys();

// The scan code of Alt with a letter (A to Z, either case); 0 for others.
uint8_t alt_scan_code(char letter);

// Alt as the PC's Alt: held without Ctrl, since Ctrl with Alt is AltGr on
// some systems.
bool is_alt(Modifiers m);

// The code of a named key under the modifiers; nullopt when the PC gave none.
std::optional<platform::keyboard::Key> named_key(Named key, Modifiers m);

// Ctrl or Alt with a printable key, given by the character it types on the
// user's layout without modifiers (letters in either case): Ctrl with a
// letter, Alt with a letter or the top row. nullopt for other combinations,
// and for a plain or shifted key, which types its character instead.
std::optional<platform::keyboard::Key> chord_key(char layout_char, Modifiers m);

}  // namespace host::pc_keys
