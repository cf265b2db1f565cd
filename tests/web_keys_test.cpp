// The page's keyboard: browser key presses (key and code) turned into PC keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/web/dom_keys.h"
#include "support/key_text.h"

using host::pc_keys::Modifiers;
using host::web::map_dom_key;
using platform::keyboard::Key;

namespace {

using key_text::ext;
using key_text::show;

// The three flags are shift, ctrl and alt in that order, and the case rows that write them out
// rely on it.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};
// AltGr is given as Ctrl and Alt together, so the mapping has to tell it from a chord: with "@" it
// yields the plain character.
constexpr Modifiers kAltGr{false, true, true};

struct Case {
    const char* key;
    const char* code;
    Modifiers mods;
    // No value means that the press gives the PC no key.
    std::optional<Key> want;
};

// Both sides go through show(), so a mismatch prints as text, and a failed row does not stop the
// rows after it.
void expect_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(show(map_dom_key(c.key, c.code, c.mods)), show(c.want))
            << c.key << " (" << c.code << ") shift " << c.mods.shift << " ctrl " << c.mods.ctrl << " alt " << c.mods.alt;
}

// A Key holds the character, then the scan code. The key's name decides, not its place: ArrowUp
// from Numpad8 is the arrow. Enter gives 13 alone and 10 with Ctrl.
TEST(WebKeys, NamedKeysGiveThePcCodes) {
    expect_cases({
        {"Enter", "NumpadEnter", kNone, Key{13, 0x1C}},
        {"Enter", "Enter", kCtrl, Key{10, 0x1C}},
        {"Escape", "Escape", kNone, Key{27, 0x01}},
        {"Backspace", "Backspace", kCtrl, Key{127, 0x0E}},
        {"Tab", "Tab", kShift, ext(0x0F)},
        {"ArrowUp", "Numpad8", kNone, ext(0x48)},
        {"ArrowLeft", "ArrowLeft", kCtrl, ext(0x73)},
        {"PageUp", "PageUp", kCtrl, ext(0x84)},
        {"Delete", "NumpadDecimal", kNone, ext(0x53)},
        {"ArrowUp", "ArrowUp", kAlt, std::nullopt},
    });
}

// Each modifier has its own run of codes: F1 is 0x3B and F10 nine on, 0x44; with Shift, F2 is 0x55
// and F5 three on, 0x58.
TEST(WebKeys, FunctionKeysAloneAndWithShiftCtrlAlt) {
    expect_cases({
        {"F1", "F1", kNone, ext(0x3B)},
        {"F10", "F10", kNone, ext(0x44)},
        {"F2", "F2", kShift, ext(0x55)},
        {"F5", "F5", kShift, ext(0x58)},
        {"F3", "F3", kCtrl, ext(0x60)},
        {"F4", "F4", kAlt, ext(0x6B)},
        {"F11", "F11", kNone, std::nullopt},
        {"F12", "F12", kNone, std::nullopt},
    });
}

// The scan code belongs to the US key that types the character, not to the key pressed: "5" from
// the numpad gets 0x06.
TEST(WebKeys, PrintableCharactersAsTheUsKeyboardTypesThem) {
    expect_cases({
        {"a", "KeyA", kNone, Key{'a', 0x1E}},
        {"A", "KeyA", kShift, Key{'A', 0x1E}},
        {"5", "Numpad5", kNone, Key{'5', 0x06}},
        {"|", "Backslash", kShift, Key{'|', 0x2B}},
        {" ", "Space", kNone, Key{' ', 0x39}},
        // A French layout types 'a' on the US keyboard's Q key.
        {"a", "KeyQ", kNone, Key{'a', 0x1E}},
        // AltGr types a character of the layout.
        {"@", "Digit0", kAltGr, Key{'@', 0x03}},
        {"é", "Digit2", kNone, std::nullopt},
        {"Dead", "BracketLeft", kNone, std::nullopt},
    });
}

// Ctrl with c gives 3, the letter's place in the alphabet.
TEST(WebKeys, AltAndCtrlChordsFollowTheLayoutsLetter) {
    expect_cases({
        {"r", "KeyR", kAlt, ext(0x13)},
        {"R", "KeyR", {true, false, true}, ext(0x13)},
        // Alt with the letter the layout puts there, not the US key's.
        {"q", "KeyA", kAlt, ext(0x10)},
        {"1", "Digit1", kAlt, ext(0x78)},
        {"=", "Equal", kAlt, ext(0x83)},
        {"c", "KeyC", kCtrl, Key{3, 0x2E}},
        {"[", "BracketLeft", kCtrl, std::nullopt},
        // Option on a Mac types its own character: the key's place counts.
        {"®", "KeyR", kAlt, ext(0x13)},
        {"!", "Digit1", {true, false, true}, ext(0x78)},
        {"Alt", "AltLeft", kAlt, std::nullopt},
    });
}

// The third field marks the break; character and scan code stay 0.
TEST(WebKeys, CtrlWithPauseOrScrollLockIsBreak) {
    expect_cases({
        {"Pause", "Pause", kCtrl, Key{0, 0, true}},
        {"Cancel", "Pause", kCtrl, Key{0, 0, true}},
        {"ScrollLock", "ScrollLock", kCtrl, Key{0, 0, true}},
        {"Pause", "Pause", kNone, std::nullopt},
    });
}

}  // namespace
