// The window's keyboard: SDL key presses and text turned into PC keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/window/window_keys.h"
#include "platform/scancode.h"
#include "support/key_text.h"

using host::KeyTranslator;
using host::map_keydown;
using host::map_text;
using platform::keyboard::Key;

namespace {

namespace scan = platform::scan;

using key_text::ext;
using key_text::show;

// The table fixes map_keydown as a function of one key code and its modifier bits alone, with no
// memory of earlier presses. Its rows also pin down which rule wins: Ctrl+Alt+Q gives nothing, yet
// Ctrl+Alt+Pause still gives the break key, so the break test has to come before the one that
// rejects Ctrl with Alt.
TEST(WindowKeys, KeyPressesGiveThePcCodes) {
    struct Case {
        SDL_Keycode key;
        // SDL's modifier bits, which can be combined. Left and right keys have separate bits, so
        // the rows mix sides to show that either one counts.
        Uint16 mod;
        // nullopt means the press itself yields no key. That differs from Key{0, 0, true}, which
        // is a key with zero codes and its third field set.
        std::optional<Key> want;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, Key{13, scan::kEnter}},
        {SDLK_KP_ENTER, KMOD_NUM, Key{13, scan::kEnter}},
        {SDLK_BACKSPACE, KMOD_NONE, Key{8, scan::kBackspace}},
        {SDLK_ESCAPE, KMOD_NONE, Key{27, scan::kEsc}},
        {SDLK_TAB, KMOD_NONE, Key{9, scan::kTab}},
        {SDLK_TAB, KMOD_LSHIFT, ext(scan::kTab)},
        {SDLK_UP, KMOD_NONE, ext(scan::kUp)},
        {SDLK_DOWN, KMOD_NONE, ext(scan::kDown)},
        {SDLK_LEFT, KMOD_NONE, ext(scan::kLeft)},
        {SDLK_RIGHT, KMOD_NONE, ext(scan::kRight)},
        {SDLK_PAGEUP, KMOD_NONE, ext(scan::kPageUp)},
        {SDLK_PAGEDOWN, KMOD_NONE, ext(scan::kPageDown)},
        {SDLK_HOME, KMOD_NONE, ext(scan::kHome)},
        {SDLK_END, KMOD_NONE, ext(scan::kEnd)},
        {SDLK_INSERT, KMOD_NONE, ext(scan::kInsert)},
        {SDLK_DELETE, KMOD_NONE, ext(scan::kDelete)},
        {SDLK_RIGHT, KMOD_RSHIFT, ext(scan::kRight)},
        {SDLK_LEFT, KMOD_LCTRL, ext(scan::kCtrlLeft)},
        {SDLK_PAGEUP, KMOD_RCTRL, ext(scan::kCtrlPageUp)},
        // The keypad is the cursor block while Num Lock is off.
        {SDLK_KP_8, KMOD_NONE, ext(scan::kUp)},
        {SDLK_KP_3, KMOD_NONE, ext(scan::kPageDown)},
        {SDLK_KP_PERIOD, KMOD_NONE, ext(scan::kDelete)},
        {SDLK_KP_8, KMOD_NUM, std::nullopt},
        {SDLK_F1, KMOD_NONE, ext(scan::kF1)},
        {SDLK_F10, KMOD_NONE, ext(scan::kF10)},
        {SDLK_F1, KMOD_LSHIFT, ext(scan::kShiftF1)},
        {SDLK_F5, KMOD_RSHIFT, ext(scan::kShiftF5)},
        {SDLK_F10, KMOD_LSHIFT, ext(0x5D)},
        {SDLK_F1, KMOD_LCTRL, ext(scan::kCtrlF1)},
        {SDLK_F10, KMOD_LALT, ext(0x71)},
        // Alt letters go by the letter the layout puts on the key: 'z' is
        // Alt-Z wherever the key sits (on a German keyboard where US 'y' is).
        {SDLK_q, KMOD_LALT, ext(scan::kAltQ)},
        {SDLK_r, KMOD_LALT, ext(scan::kAltR)},
        {SDLK_a, KMOD_RALT, ext(scan::kAltA)},
        {SDLK_m, KMOD_LALT | KMOD_LSHIFT, ext(scan::kAltM)},
        {SDLK_z, KMOD_LALT, ext(0x2C)},
        {SDLK_y, KMOD_LALT, ext(0x15)},
        {SDLK_1, KMOD_LALT, ext(scan::kAltDigitRow)},
        {SDLK_0, KMOD_LALT, ext(0x81)},
        {SDLK_EQUALS, KMOD_LALT, ext(0x83)},
        {SDLK_c, KMOD_LCTRL, Key{3, scan::kAltC}},
        {SDLK_PAUSE, KMOD_LCTRL, Key{0, 0, true}},
        {SDLK_SCROLLLOCK, KMOD_RCTRL, Key{0, 0, true}},
        {SDLK_PAUSE, KMOD_LCTRL | KMOD_LALT, Key{0, 0, true}},
        // Printable keys come as text; Ctrl with Alt is AltGr, not Alt.
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_5, KMOD_LSHIFT, std::nullopt},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, std::nullopt},
        // Keys the PC had no code for.
        {SDLK_PAUSE, KMOD_NONE, std::nullopt},
        {SDLK_F11, KMOD_NONE, std::nullopt},
        {SDLK_F12, KMOD_NONE, std::nullopt},
        {SDLK_LGUI, KMOD_NONE, std::nullopt},
        {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        {SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
        {SDLK_MENU, KMOD_NONE, std::nullopt},
        {SDLK_LALT, KMOD_LALT, std::nullopt},
        {SDLK_TAB, KMOD_LALT, std::nullopt},
        {SDLK_UP, KMOD_LCTRL, std::nullopt},
        {SDLK_SEMICOLON, KMOD_LALT, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<Key> got = map_keydown(c.key, c.mod);
        // A mismatch does not stop the loop, so one run reports each failing row. std::hex stays
        // in force for the modifiers too: Q with left Alt is reported as key 71 with modifiers
        // 100.
        EXPECT_EQ(show(got), show(c.want)) << "key " << std::hex << c.key << " with modifiers " << c.mod;
    }
}

// One string can give several keys or none. The scan code belongs to the key and ignores Shift, so
// 'a' and 'A' both carry 0x1E. In "\xC3(" the first byte announces a two-byte character, but '('
// cannot continue it, so decoding has to resume at '(' and not after it.
TEST(WindowKeys, TextIsPrintableAscii) {
    struct Case {
        const char* utf8;
        std::vector<Key> want;
    } cases[] = {
        {"a", {{'a', 0x1E}}},     {"A", {{'A', 0x1E}}}, {"5", {{'5', 0x06}}}, {"|", {{'|', 0x2B}}},
        {"~", {{'~', 0x29}}},     {"`", {{'`', 0x29}}}, {" ", {{' ', 0x39}}}, {"pi", {{'p', 0x19}, {'i', 0x17}}},
        {"\u00E9", {}},  // only ASCII reaches the program
        {"\u00DF", {}},           {"\u20AC", {}},       {"\U0001F600", {}},   {"\xC3", {}},  // a sequence cut short
        {"\xC3(", {{'(', 0x0A}}},  // a broken one does not swallow the next character
        {"\x80z", {{'z', 0x2C}}},
    };
    for (const Case& c : cases) EXPECT_EQ(show(map_text(c.utf8)), show(c.want)) << c.utf8;
}

// The events SDL gives for one key stroke, in order, and what the program
// gets from them.
TEST(WindowKeys, AltKeysDoNotAlsoTypeTheirCharacter) {
    struct Event {
        SDL_Keycode key;  // 0: a text event
        Uint16 mod;
        // A non-null pointer sends the event to text() and leaves key and mod unread, so key
        // presses must hold nullptr here.
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        // The keys from the whole stroke joined together, whichever call returned them. AltGr-Q
        // shows why an Alt press can't always be answered at once: key_down must not give Alt-Q
        // there, because the '@' that follows replaces it. When the text is just the key's own
        // letter, as with Alt-R and 'r', the Alt code stays and the letter is dropped.
        std::vector<Key> want;
    } cases[] = {
        {"Alt-R, then X11's text 'r'", {{SDLK_r, KMOD_LALT, nullptr}, {0, 0, "r"}}, {ext(scan::kAltR)}},
        {"Alt-Shift-R, then 'R'", {{SDLK_r, KMOD_LALT | KMOD_LSHIFT, nullptr}, {0, 0, "R"}}, {ext(scan::kAltR)}},
        {"Alt-R with no text after it", {{SDLK_r, KMOD_LALT, nullptr}}, {ext(scan::kAltR)}},
        {"AltGr-Q typing @ on a German layout", {{SDLK_q, KMOD_RALT, nullptr}, {0, 0, "@"}}, {{'@', 0x03}}},
        {"AltGr-E typing a character the PC lacks", {{SDLK_e, KMOD_RALT, nullptr}, {0, 0, "\u20AC"}}, {}},
        {"Alt with a key that has no Alt code", {{SDLK_SEMICOLON, KMOD_LALT, nullptr}, {0, 0, ";"}}, {}},
        {"Alt-R, then Right before any text",
         {{SDLK_r, KMOD_LALT, nullptr}, {SDLK_RIGHT, KMOD_NONE, nullptr}},
         {ext(scan::kAltR), ext(scan::kRight)}},
        {"Alt-R, then a typed 'r' with its own key press",
         {{SDLK_r, KMOD_LALT, nullptr}, {0, 0, "r"}, {SDLK_r, KMOD_NONE, nullptr}, {0, 0, "r"}},
         {ext(scan::kAltR), {'r', 0x13}}},
        {"a plain letter", {{SDLK_p, KMOD_NONE, nullptr}, {0, 0, "p"}}, {{'p', 0x19}}},
        {"Enter", {{SDLK_RETURN, KMOD_NONE, nullptr}}, {{13, 0x1C}}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh translator, since an Alt press affects how the next event is
        // treated and would leak into the following case.
        KeyTranslator t;
        std::vector<Key> got;
        for (const Event& e : c.events) {
            KeyTranslator::Keys keys = e.text != nullptr ? t.text(e.text) : t.key_down(e.key, e.mod);
            // Appending keeps the order of delivery, so Alt-R must come out ahead of the Right
            // that follows it, even if one call returns both.
            got.insert(got.end(), keys.begin(), keys.end());
        }
        // No further event will settle an Alt key that is still held back, so it has to be
        // collected here before comparing.
        KeyTranslator::Keys rest = t.flush();
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(show(got), show(c.want)) << c.what;
    }
}

}  // namespace
