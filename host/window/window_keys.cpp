// The window's key map: SDL key presses and text to PC character and scan codes.
#include "host/window/window_keys.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

#include "host/keyboard/pc_keys.h"
#include "host/output/ascii.h"

namespace host {
namespace {

using platform::keyboard::Key;

using pc_keys::Named;

// The SDL keys that type no character, by the PC key they are.
// clang-format off
constexpr std::pair<SDL_Keycode, Named> kNamedKeys[] = {
    {SDLK_RETURN, Named::Enter},    {SDLK_KP_ENTER, Named::Enter},  {SDLK_BACKSPACE, Named::Backspace},
    {SDLK_ESCAPE, Named::Escape},   {SDLK_TAB, Named::Tab},         {SDLK_UP, Named::Up},
    {SDLK_DOWN, Named::Down},       {SDLK_LEFT, Named::Left},       {SDLK_RIGHT, Named::Right},
    {SDLK_HOME, Named::Home},       {SDLK_END, Named::End},         {SDLK_PAGEUP, Named::PageUp},
    {SDLK_PAGEDOWN, Named::PageDown}, {SDLK_INSERT, Named::Insert}, {SDLK_DELETE, Named::Delete},
    {SDLK_PAUSE, Named::Pause},     {SDLK_SCROLLLOCK, Named::ScrollLock},
};
// clang-format on

// With Num Lock off the keypad is the cursor block; with it on its digits
// arrive as text.
// clang-format off
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypadCursor{{
    {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_8, SDLK_UP}, {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT}, {SDLK_KP_6, SDLK_RIGHT}, {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN}, {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};
// clang-format on

pc_keys::Modifiers modifiers_of(Uint16 mod) {
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

bool is_printable(SDL_Keycode key) { return key >= 0x20 && key < 0x7F; }

// Only the printable ASCII characters reach the program: file names are
// passed to the host's file system as typed, and the program itself uses no
// other character.
std::optional<Key> key_for_code_point(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return pc_keys::key_for_char(static_cast<unsigned char>(cp));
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
    return text.size() == 1 && key >= 0 && key <= 0xFF && ascii::lower(text[0]) == ascii::lower(static_cast<char>(key));
}

}  // namespace

std::optional<Key> map_keydown(SDL_Keycode key, Uint16 mod) {
    if (!(mod & KMOD_NUM))
        for (const auto& [pad, cursor] : kKeypadCursor)
            if (key == pad) key = cursor;
    pc_keys::Modifiers m = modifiers_of(mod);
    for (const auto& [sdl, named] : kNamedKeys)
        if (sdl == key) return pc_keys::named_key(named, m);
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return pc_keys::named_key(static_cast<Named>(static_cast<int>(Named::F1) + (key - SDLK_F1)), m);
    if (!is_printable(key)) return std::nullopt;
    return pc_keys::chord_key(static_cast<char>(key), m);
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
    if (pc_keys::is_alt(modifiers_of(mod)) && is_printable(key)) {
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
