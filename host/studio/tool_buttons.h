// The drawing tools' buttons in the panel: one for every tool key, in rows,
// each with a short label and a tip saying what it does and its key. A click
// does what the key does with the pointer off the grid, so the desk journals
// it as the same named host action.
#pragma once

#include <span>
#include <string>

#include "host/desk/tool_cells.h"
#include "host/desk/tool_keys.h"

namespace host::studio {

struct ToolButtonRow {
    const char* title;
    std::span<const ToolKey> keys;
};

std::span<const ToolButtonRow> tool_button_rows();

// A button's few characters; the mirror mode's says the mode it is in.
std::string tool_button_label(ToolKey what, desk::Mirror mirror);

// "flip left to right (Ctrl+G)" and the like.
std::string tool_button_tip(ToolKey what);

// Whether the button shows as chosen: the mouse's tool now, or the mirror
// mode when it is on.
bool tool_button_lit(ToolKey what, ToolKey tool, desk::Mirror mirror);

}  // namespace host::studio
