// What the host draws over the display while a shape or a selection is being
// dragged: the cells the shape will paint, and the selection's outline. It is
// drawn on the picture the window or the page shows, never into screen memory,
// so screenshots and the program never see it.
#pragma once

#include <optional>
#include <vector>

#include "host/desk/tool_cells.h"
#include "host/display/render.h"

namespace host {

struct ToolPreview {
    std::vector<desk::Cell> cells;  // painted with `colour` (a colour number)
    int colour = 0;
    std::optional<desk::Box> outline;
    bool empty() const { return cells.empty() && !outline; }
    friend bool operator==(const ToolPreview&, const ToolPreview&) = default;
};

// Draws the preview over a picture of the graphics display (320 x 200);
// a picture of the text screen is left alone.
void draw_tool_preview(Image& picture, const ToolPreview& preview);

}  // namespace host
