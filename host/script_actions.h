// The key-script names of the host's actions: <Click-I-J>, <RightClick-I-J>,
// <Drag-I1-J1-I2-J2>, <Swatch-N>, <Undo> and <Redo>, in any case.
#pragma once

#include <string>
#include <string_view>

#include "host/desk/input.h"

namespace host {

enum class ActionName { NotAction, Action, Bad };

// Reads a name (without its brackets). NotAction: the name is no host
// action's, so it may be a key's; Bad: it is one with wrong numbers, `why`
// says what is wrong.
ActionName parse_action_name(std::string_view name, desk::Input& input, std::string& why);

// The script text of a host action that has a name (not of keys, nor of the
// parts of a drag the window follows): "<Click-3-4>" and the like.
std::string action_text(const desk::Input& input);

}  // namespace host
