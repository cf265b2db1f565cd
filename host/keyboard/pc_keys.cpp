// The PC keyboard's codes: the US keyboard's plain characters, named keys, Ctrl and Alt chords.
#include "host/keyboard/pc_keys.h"

#include <cctype>
#include <iterator>

#include "host/output/ascii.h"
#include "platform/scancode.h"

namespace host::pc_keys {
namespace {

using platform::keyboard::Key;
namespace scan = platform::scan;

// Scan codes of the US keyboard, by the unshifted character of each key.
struct ScanEntry {
    char lower, upper;
    uint8_t scan;
};
// clang-format off
constexpr ScanEntry kScanTable[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35}, {' ', ' ', 0x39}, {'\r', '\r', scan::kEnter}, {'\n', '\n', scan::kEnter},
    {'\t', '\t', scan::kTab}, {'\b', '\b', scan::kBackspace}, {'\x1b', '\x1b', scan::kEsc},
};
// clang-format on

constexpr Key kNothing{};  // the PC gave no code for this combination
constexpr Key ext(uint8_t scan) { return {0, scan}; }

// What a key gives alone, with Shift, with Ctrl and with Alt on the PC.
struct KeyRow {
    Named key;
    Key plain, shift, ctrl, alt;
};
constexpr KeyRow kKeyRows[] = {
    {Named::Enter, {13, scan::kEnter}, {13, scan::kEnter}, {10, scan::kEnter}, kNothing},
    {Named::Backspace, {8, scan::kBackspace}, {8, scan::kBackspace}, {127, scan::kBackspace}, kNothing},
    {Named::Escape, {27, scan::kEsc}, {27, scan::kEsc}, {27, scan::kEsc}, kNothing},
    {Named::Tab, {9, scan::kTab}, ext(scan::kTab), kNothing, kNothing},
    {Named::Up, ext(scan::kUp), ext(scan::kUp), kNothing, kNothing},
    {Named::Down, ext(scan::kDown), ext(scan::kDown), kNothing, kNothing},
    {Named::Left, ext(scan::kLeft), ext(scan::kLeft), ext(scan::kCtrlLeft), kNothing},
    {Named::Right, ext(scan::kRight), ext(scan::kRight), ext(scan::kCtrlRight), kNothing},
    {Named::Home, ext(scan::kHome), ext(scan::kHome), ext(scan::kCtrlHome), kNothing},
    {Named::End, ext(scan::kEnd), ext(scan::kEnd), ext(scan::kCtrlEnd), kNothing},
    {Named::PageUp, ext(scan::kPageUp), ext(scan::kPageUp), ext(scan::kCtrlPageUp), kNothing},
    {Named::PageDown, ext(scan::kPageDown), ext(scan::kPageDown), ext(scan::kCtrlPageDown), kNothing},
    {Named::Insert, ext(scan::kInsert), ext(scan::kInsert), kNothing, kNothing},
    {Named::Delete, ext(scan::kDelete), ext(scan::kDelete), kNothing, kNothing},
    // Break was Ctrl with Scroll Lock on the first PC keyboards, Ctrl with
    // Pause on later ones.
    {Named::Pause, kNothing, kNothing, platform::keyboard::kCtrlBreak, kNothing},
    {Named::ScrollLock, kNothing, kNothing, platform::keyboard::kCtrlBreak, kNothing},
};

// The first scan code of F1..F10 alone, with Shift, with Ctrl, with Alt.
constexpr uint8_t kFunctionBase[] = {scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1};

// Alt with the top row: 1..9, 0, -, = give 78h..83h.
constexpr char kAltDigitRow[] = "1234567890-=";

enum Column { kPlain, kShift, kCtrl, kAlt };

// Alt wins over Ctrl and Shift as it does in the BIOS.
Column column_of(Modifiers m) {
    if (is_alt(m)) return kAlt;
    if (m.ctrl) return kCtrl;
    if (m.shift) return kShift;
    return kPlain;
}

std::optional<Key> present(Key k) {
    if (k.ch == 0 && k.scan == 0 && !k.brk) return std::nullopt;
    return k;
}

Key in_column(const KeyRow& row, Column column) {
    constexpr Key KeyRow::*kColumns[] = {&KeyRow::plain, &KeyRow::shift, &KeyRow::ctrl, &KeyRow::alt};
    return row.*kColumns[column];
}

}  // namespace

namespace {
// Every character's key, worked out when the program is built: a script's
// characters are looked up here, and a run then spends nothing on making
// the table. A character two keys could type gets the first of them in the
// scan table (the table is walked backwards, the first written last).
constexpr std::array<Key, kCharCount> kCharKeys = [] {
    std::array<Key, kCharCount> keys{};
    for (std::size_t c = 0; c < kCharCount; ++c) keys[c] = {static_cast<uint8_t>(c), 0};
    for (auto e = std::rbegin(kScanTable); e != std::rend(kScanTable); ++e)
        for (const char typed : {e->lower, e->upper}) {
            const auto ch = static_cast<unsigned char>(typed);
            keys[ch] = {ch, e->scan};
        }
    return keys;
}();
}  // namespace

Key key_for_char(unsigned char ch) { return kCharKeys[ch]; }

const std::array<Key, kCharCount>& char_keys() { return kCharKeys; }

uint8_t alt_scan_code(char letter) {
    char c = ascii::lower(letter);
    if (c < 'a' || c > 'z') return 0;
    return key_for_char(static_cast<unsigned char>(c)).scan;
}

bool is_alt(Modifiers m) { return m.alt && !m.ctrl; }

std::optional<Key> named_key(Named key, Modifiers m) {
    Column column = column_of(m);
    if (key >= Named::F1 && key <= Named::F10)
        return ext(static_cast<uint8_t>(kFunctionBase[column] + (static_cast<int>(key) - static_cast<int>(Named::F1))));
    for (const KeyRow& row : kKeyRows)
        if (row.key == key) return present(in_column(row, column));
    return std::nullopt;
}

std::optional<Key> chord_key(char layout_char, Modifiers m) {
    char c = ascii::lower(layout_char);
    bool letter = c >= 'a' && c <= 'z';
    Column column = column_of(m);
    if (column == kCtrl && letter && !m.alt) return Key{static_cast<uint8_t>(c - 'a' + 1), alt_scan_code(c)};
    if (column != kAlt) return std::nullopt;
    if (letter) return ext(alt_scan_code(c));
    for (int i = 0; kAltDigitRow[i] != '\0'; ++i)
        if (c == kAltDigitRow[i]) return ext(static_cast<uint8_t>(scan::kAltDigitRow + i));
    return std::nullopt;
}

}  // namespace host::pc_keys
