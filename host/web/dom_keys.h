// What the page's keyboard gives the program: a browser key press, named as
// the browser names it, turned into the PC key it stands for.
#pragma once

#include <optional>
#include <string_view>

#include "host/desk/input.h"
#include "host/desk/tool_keys.h"
#include "host/keyboard/pc_keys.h"
#include "platform/keyboard.h"

namespace host::web {

// `key` is the event's key (what the user's layout types, or a name such as
// "ArrowUp"), `code` the physical key ("KeyA"), used only when Alt makes the
// layout type a letter the PC did not have. nullopt for keys the PC gave no
// code for, which the page leaves to the browser.
std::optional<platform::keyboard::Key> map_dom_key(std::string_view key, std::string_view code, pc_keys::Modifiers m);

// Ctrl with Z undoes, Ctrl with Y or Ctrl-Shift with Z redoes (the letters
// the layout types): this computer's actions, which the desk turns into the
// PC's keys where the program is not at its command loop. nullopt for every
// other key.
std::optional<desk::Action> map_dom_undo(std::string_view key, pc_keys::Modifiers m);

// The drawing tool whose key is Ctrl (and Shift) with the letter the layout
// types, or with an arrow (tool_keys.h); nullopt for every other key, which
// goes on to the PC as before.
std::optional<desk::Tool> map_dom_tool(std::string_view key, pc_keys::Modifiers m);

}  // namespace host::web
