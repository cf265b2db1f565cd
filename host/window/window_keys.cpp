// The window's key map: SDL key presses and text to PC character and scan codes.
#include "host/window/window_keys.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>

#include "host/keyscript.h"
#include "platform/scancode.h"

namespace host {
namespace {

using platform::keyboard::Key;
namespace scan = platform::scan;

constexpr Key kNothing{};  // the PC gave no code for this combination
constexpr Key kBreak{0, 0, true};
constexpr Key ext(uint8_t scan) { return {0, scan}; }

// What a key gives alone, with Shift, with Ctrl and with Alt on the PC.
struct KeyRow {
    SDL_Keycode key;
    Key plain, shift, ctrl, alt;
};
constexpr KeyRow kKeyRows[] = {
    {SDLK_RETURN, {13, scan::kEnter}, {13, scan::kEnter}, {10, scan::kEnter}, kNothing},
    {SDLK_KP_ENTER, {13, scan::kEnter}, {13, scan::kEnter}, {10, scan::kEnter}, kNothing},
    {SDLK_BACKSPACE, {8, scan::kBackspace}, {8, scan::kBackspace}, {127, scan::kBackspace}, kNothing},
    {SDLK_ESCAPE, {27, scan::kEsc}, {27, scan::kEsc}, {27, scan::kEsc}, kNothing},
    {SDLK_TAB, {9, scan::kTab}, ext(scan::kTab), kNothing, kNothing},
    {SDLK_UP, ext(scan::kUp), ext(scan::kUp), kNothing, kNothing},
    {SDLK_DOWN, ext(scan::kDown), ext(scan::kDown), kNothing, kNothing},
    {SDLK_LEFT, ext(scan::kLeft), ext(scan::kLeft), ext(scan::kCtrlLeft), kNothing},
    {SDLK_RIGHT, ext(scan::kRight), ext(scan::kRight), ext(scan::kCtrlRight), kNothing},
    {SDLK_HOME, ext(scan::kHome), ext(scan::kHome), ext(scan::kCtrlHome), kNothing},
    {SDLK_END, ext(scan::kEnd), ext(scan::kEnd), ext(scan::kCtrlEnd), kNothing},
    {SDLK_PAGEUP, ext(scan::kPageUp), ext(scan::kPageUp), ext(scan::kCtrlPageUp), kNothing},
    {SDLK_PAGEDOWN, ext(scan::kPageDown), ext(scan::kPageDown), ext(scan::kCtrlPageDown), kNothing},
    {SDLK_INSERT, ext(scan::kInsert), ext(scan::kInsert), kNothing, kNothing},
    {SDLK_DELETE, ext(scan::kDelete), ext(scan::kDelete), kNothing, kNothing},
    // Break was Ctrl with Scroll Lock on the first PC keyboards, Ctrl with
    // Pause on later ones.
    {SDLK_PAUSE, kNothing, kNothing, kBreak, kNothing},
    {SDLK_SCROLLLOCK, kNothing, kNothing, kBreak, kNothing},
};

// With Num Lock off the keypad is the cursor block; with it on its digits
// arrive as text.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypadCursor{{
    {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_8, SDLK_UP}, {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT}, {SDLK_KP_6, SDLK_RIGHT}, {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN}, {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// The first scan code of F1..F10 alone, with Shift, with Ctrl, with Alt.
constexpr uint8_t kFunctionBase[] = {scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1};

// Alt with the top row: 1..9, 0, -, = give 78h..83h.
constexpr char kAltDigitRow[] = "1234567890-=";

enum Column { kPlain, kShift, kCtrl, kAlt };

// Alt wins over Ctrl and Shift as it does in the BIOS, except that Ctrl with
// Alt is AltGr on some systems, which is not the PC's Alt.
Column column_of(Uint16 mod) {
    bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
    if (alt && !ctrl) return kAlt;
    if (ctrl) return kCtrl;
    if (mod & KMOD_SHIFT) return kShift;
    return kPlain;
}

std::optional<Key> present(Key k) {
    if (k.ch == 0 && k.scan == 0 && !k.brk) return std::nullopt;
    return k;
}

std::optional<Key> from_row(const KeyRow& row, Column column) {
    switch (column) {
        case kPlain: return present(row.plain);
        case kShift: return present(row.shift);
        case kCtrl: return present(row.ctrl);
        case kAlt: return present(row.alt);
    }
    return std::nullopt;
}

std::optional<Key> printable_with_modifier(SDL_Keycode key, Column column, Uint16 mod) {
    bool letter = key >= SDLK_a && key <= SDLK_z;
    if (column == kCtrl && letter && !(mod & KMOD_ALT)) {
        char c = static_cast<char>(key);
        return Key{static_cast<uint8_t>(c - 'a' + 1), alt_scan_code(c)};
    }
    if (column != kAlt) return std::nullopt;
    if (letter) return ext(alt_scan_code(static_cast<char>(key)));
    for (int i = 0; kAltDigitRow[i] != '\0'; ++i)
        if (key == kAltDigitRow[i]) return ext(static_cast<uint8_t>(scan::kAltDigitRow + i));
    return std::nullopt;
}

bool is_printable(SDL_Keycode key) { return key >= 0x20 && key < 0x7F; }

// Only the printable ASCII characters reach the program: file names are
// passed to the host's file system as typed, and the program itself uses no
// other character.
std::optional<Key> key_for_code_point(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return key_for_char(static_cast<unsigned char>(cp));
    return std::nullopt;
}

// Decodes one UTF-8 sequence at `pos`; a broken one yields U+FFFD (which the
// PC cannot show) and one byte.
char32_t next_code_point(std::string_view s, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool is_own_character(SDL_Keycode key, std::string_view text) {
    return text.size() == 1 &&
           std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(static_cast<int>(key));
}

}  // namespace

std::optional<Key> map_keydown(SDL_Keycode key, Uint16 mod) {
    if (!(mod & KMOD_NUM))
        for (const auto& [pad, cursor] : kKeypadCursor)
            if (key == pad) key = cursor;
    Column column = column_of(mod);
    for (const KeyRow& row : kKeyRows)
        if (row.key == key) return from_row(row, column);
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return ext(static_cast<uint8_t>(kFunctionBase[column] + (key - SDLK_F1)));
    return printable_with_modifier(key, column, mod);
}

std::vector<Key> map_text(std::string_view utf8) {
    std::vector<Key> keys;
    for (std::size_t pos = 0; pos < utf8.size();)
        if (auto k = key_for_code_point(next_code_point(utf8, pos))) keys.push_back(*k);
    return keys;
}

KeyTranslator::Keys KeyTranslator::key_down(SDL_Keycode key, Uint16 mod) {
    Keys keys = flush();
    std::optional<Key> code = map_keydown(key, mod);
    if (column_of(mod) == kAlt && is_printable(key)) {
        pending_ = AltChord{key, code};
        return keys;
    }
    if (code) keys.push_back(*code);
    return keys;
}

KeyTranslator::Keys KeyTranslator::text(std::string_view utf8) {
    if (pending_) {
        AltChord chord = *pending_;
        pending_.reset();
        if (is_own_character(chord.key, utf8)) return chord.code ? Keys{*chord.code} : Keys{};
    }
    return map_text(utf8);
}

KeyTranslator::Keys KeyTranslator::flush() {
    Keys keys;
    if (pending_ && pending_->code) keys.push_back(*pending_->code);
    pending_.reset();
    return keys;
}

}  // namespace host
