// The page's keyboard: browser key presses (key and code) turned into PC keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/web/dom_keys.h"
#include "platform/scancode.h"
#include "support/key_text.h"

using host::pc_keys::Modifiers;
using host::web::map_dom_key;
using platform::keyboard::Key;

namespace {

namespace scan = platform::scan;

using key_text::ext;
using key_text::show;

// The flags stand in the order shift, ctrl, alt; the rows below that spell out a combination in
// braces rely on the same order.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};
// AltGr has no flag of its own: it arrives as Ctrl and Alt together, so a mapping that tests Ctrl
// alone would mistake a typed character for a chord.
constexpr Modifiers kAltGr{false, true, true};

// One key press and the PC key it must give. `key` is what the layout made of the press, `code`
// the physical key named by its US position; the two differ on other layouts and on the number
// pad.
struct Case {
    const char* key;
    const char* code;
    Modifiers mods;
    // Empty when the press must give no PC key at all.
    std::optional<Key> want;
};

// Both sides go through show(), so a failure prints keys as text and an empty result compares like
// any other. EXPECT_EQ does not stop the loop, so one run reports every bad row.
void expect_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(show(map_dom_key(c.key, c.code, c.mods)), show(c.want))
            << c.key << " (" << c.code << ") shift " << c.mods.shift << " ctrl " << c.mods.ctrl << " alt "
            << c.mods.alt;
}

// The key's name decides here, not its place: Numpad8 reporting ArrowUp is the up arrow. Ctrl
// changes the character but keeps the scan code for Enter (13 becomes 10), while for the arrows it
// selects another extended code.
TEST(WebKeys, NamedKeysGiveThePcCodes) {
    expect_cases({
        {"Enter", "NumpadEnter", kNone, Key{13, scan::kEnter}},
        {"Enter", "Enter", kCtrl, Key{10, scan::kEnter}},
        {"Escape", "Escape", kNone, Key{27, scan::kEsc}},
        {"Backspace", "Backspace", kCtrl, Key{127, scan::kBackspace}},
        {"Tab", "Tab", kShift, ext(scan::kTab)},
        {"ArrowUp", "Numpad8", kNone, ext(scan::kUp)},
        {"ArrowLeft", "ArrowLeft", kCtrl, ext(scan::kCtrlLeft)},
        {"PageUp", "PageUp", kCtrl, ext(scan::kCtrlPageUp)},
        {"Delete", "NumpadDecimal", kNone, ext(scan::kDelete)},
        {"ArrowUp", "ArrowUp", kAlt, std::nullopt},
    });
}

// Each modifier's codes run upwards from its F1, so key n is the base plus n - 1: Ctrl+F3 is
// kCtrlF1 + 2.
TEST(WebKeys, FunctionKeysAloneAndWithShiftCtrlAlt) {
    expect_cases({
        {"F1", "F1", kNone, ext(scan::kF1)},
        {"F10", "F10", kNone, ext(scan::kF10)},
        {"F2", "F2", kShift, ext(scan::kShiftF1 + 1)},
        {"F5", "F5", kShift, ext(scan::kShiftF5)},
        {"F3", "F3", kCtrl, ext(scan::kCtrlF1 + 2)},
        {"F4", "F4", kAlt, ext(scan::kAltF1 + 3)},
        {"F11", "F11", kNone, std::nullopt},
        {"F12", "F12", kNone, std::nullopt},
    });
}

// The scan code is that of the US key bearing the character, whichever key was pressed: '@' from
// Digit0 gets 0x03, the US 2 key. Letters use the kAlt constants because a letter has the same
// scan code with and without Alt. A character with no US key gives nothing.
TEST(WebKeys, PrintableCharactersAsTheUsKeyboardTypesThem) {
    expect_cases({
        {"a", "KeyA", kNone, Key{'a', scan::kAltA}},
        {"A", "KeyA", kShift, Key{'A', scan::kAltA}},
        {"5", "Numpad5", kNone, Key{'5', 0x06}},
        {"|", "Backslash", kShift, Key{'|', 0x2B}},
        {" ", "Space", kNone, Key{' ', 0x39}},
        // A French layout types 'a' on the US keyboard's Q key.
        {"a", "KeyQ", kNone, Key{'a', scan::kAltA}},
        // AltGr types a character of the layout.
        {"@", "Digit0", kAltGr, Key{'@', 0x03}},
        {"é", "Digit2", kNone, std::nullopt},
        {"Dead", "BracketLeft", kNone, std::nullopt},
    });
}

// Alt gives an extended code without a character, and the digit row counts from 1, so '=' as the
// twelfth key is kAltDigitRow + 11. Ctrl with a letter gives its place in the alphabet: c is 3.
// The physical key is consulted when the typed character does not lead to a chord, as with '!' on
// Digit1.
TEST(WebKeys, AltAndCtrlChordsFollowTheLayoutsLetter) {
    expect_cases({
        {"r", "KeyR", kAlt, ext(scan::kAltR)},
        {"R", "KeyR", {true, false, true}, ext(scan::kAltR)},
        // Alt with the letter the layout puts there, not the US key's.
        {"q", "KeyA", kAlt, ext(scan::kAltQ)},
        {"1", "Digit1", kAlt, ext(scan::kAltDigitRow)},
        {"=", "Equal", kAlt, ext(scan::kAltDigitRow + 11)},
        {"c", "KeyC", kCtrl, Key{3, scan::kAltC}},
        {"[", "BracketLeft", kCtrl, std::nullopt},
        // Option on a Mac types its own character: the key's place counts.
        {"®", "KeyR", kAlt, ext(scan::kAltR)},
        {"!", "Digit1", {true, false, true}, ext(scan::kAltDigitRow)},
        {"Alt", "AltLeft", kAlt, std::nullopt},
    });
}

// Break carries neither character nor scan code, only the third field set, so code that looks at
// the first two alone cannot recognise it.
TEST(WebKeys, CtrlWithPauseOrScrollLockIsBreak) {
    expect_cases({
        {"Pause", "Pause", kCtrl, Key{0, 0, true}},
        {"Cancel", "Pause", kCtrl, Key{0, 0, true}},
        {"ScrollLock", "ScrollLock", kCtrl, Key{0, 0, true}},
        {"Pause", "Pause", kNone, std::nullopt},
    });
}

// The shift flag, not the letter's case, separates redo from undo: "Z" with Ctrl alone is still
// Undo. AltGr contains Ctrl but must not trigger either.
TEST(WebKeys, CtrlZUndoesCtrlYAndCtrlShiftZRedo) {
    using host::desk::Action;
    using host::web::map_dom_undo;
    // No `code` here: the mapping sees only the layout's letter.
    struct UndoCase {
        const char* key;
        Modifiers mods;
        std::optional<Action> want;
    } cases[] = {
        {"z", kCtrl, Action::Undo},
        {"Z", {true, true, false}, Action::Redo},
        {"y", kCtrl, Action::Redo},
        // The layout's letter: a German keyboard has Z where the US one has Y.
        {"Z", kCtrl, Action::Undo},
        {"z", kNone, std::nullopt},
        {"z", kAlt, std::nullopt},
        {"z", kAltGr, std::nullopt},
        {"x", kCtrl, std::nullopt},
        {"F1", kCtrl, std::nullopt},
    };
    for (const UndoCase& c : cases)
        EXPECT_EQ(map_dom_undo(c.key, c.mods), c.want) << c.key << " shift " << c.mods.shift;
}

TEST(WebKeys, CtrlWithALetterOrAnArrowIsATool) {
    using host::desk::Tool;
    using host::web::map_dom_tool;
    struct ToolCase {
        const char* key;
        Modifiers mods;
        std::optional<Tool> want;
    } cases[] = {
        {"l", kCtrl, Tool::Line},
        {"L", {true, true, false}, Tool::PixelPencil},
        {"F", {true, true, false}, std::nullopt},  // Ctrl+Shift+F is no binding
        {"E", {true, true, false}, Tool::FilledEllipse},
        {"g", kCtrl, Tool::FlipH},
        {"w", kCtrl, std::nullopt},  // the browser closes its tab with it
        {"ArrowLeft", kCtrl, Tool::ShiftLeft},
        {"ArrowDown", kCtrl, Tool::ShiftDown},
        {"l", kNone, std::nullopt},
        {"l", kAlt, std::nullopt},
        {"l", kAltGr, std::nullopt},
        {"ArrowLeft", kNone, std::nullopt},
        {"z", kCtrl, std::nullopt},  // undo's
        {"Enter", kCtrl, std::nullopt},
        {"Lx", kCtrl, std::nullopt},
    };
    for (const ToolCase& c : cases)
        EXPECT_EQ(map_dom_tool(c.key, c.mods), c.want) << c.key << " shift " << c.mods.shift;
}

}  // namespace
