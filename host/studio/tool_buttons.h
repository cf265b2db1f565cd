// The drawing tools' buttons in the panel: one for every tool, in the rows
// the tool table gives, each with a short label and a tip that says what it
// does and names its key. A click does what the key does with the pointer
// off the grid, so the desk journals it as the same named host action.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/desk/input.h"
#include "host/desk/tool_cells.h"

namespace host::studio {

struct ToolButtonRow {
    const char* title;
    std::vector<desk::Tool> tools;  // in the tool table's order
};

std::span<const ToolButtonRow> tool_button_rows();

// A button's few characters; the mirror mode's button says the mode it is in.
std::string tool_button_label(desk::Tool tool, desk::Mirror mirror);

// "flip left to right (Ctrl+G)" and the like.
std::string tool_button_tip(desk::Tool tool);

// Whether the button shows as chosen: the tool the mouse uses now, or the
// mirror mode when it is on.
bool tool_button_lit(desk::Tool tool, desk::Tool chosen, desk::Mirror mirror);

}  // namespace host::studio
