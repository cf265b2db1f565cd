// What the window's keyboard gives the program: SDL key presses and text
// turned into the character and scan codes of the PC keyboard.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace host {

// The PC key of a key press that types no character of its own: Enter, Esc,
// the cursor and function keys, Alt with a letter or digit, Ctrl-Break.
// nullopt for keys the PC had no code for and for printable keys, which
// arrive as text (map_text).
std::optional<platform::keyboard::Key> map_keydown(SDL_Keycode key, Uint16 mod);

// The keys of a text input event: each printable ASCII character with the
// scan code of the key that types it. Other characters are dropped.
std::vector<platform::keyboard::Key> map_text(std::string_view utf8);

// Puts key presses and text events together. Alt with a printable key needs
// both: X11 and others follow the key press with the key's own character,
// which the PC did not type, while AltGr (also Alt to SDL) follows it with
// another character, which the user meant.
class KeyTranslator {
public:
    using Keys = std::vector<platform::keyboard::Key>;
    Keys key_down(SDL_Keycode key, Uint16 mod);
    Keys text(std::string_view utf8);
    // The events of one key stroke have all been seen.
    Keys flush();

private:
    struct AltChord {
        SDL_Keycode key;
        std::optional<platform::keyboard::Key> code;
    };
    std::optional<AltChord> pending_;
};

}  // namespace host
