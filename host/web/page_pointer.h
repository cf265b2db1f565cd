// The pointer on the page's display: presses, moves and releases at pixels
// of the display turned into the desk's mouse actions on cells and swatches,
// with the drawing tool of the moment; and the tools' keys and buttons.
#pragma once

#include <optional>

#include "host/desk/desk.h"
#include "host/desk/geometry.h"
#include "host/desk/tool_pointer.h"

namespace host::web {

class PagePointer {
public:
    // Each gives whether it handed the desk an action. Pixels are of the
    // 320 x 200 graphics display; outside it the pointer acts on nothing.
    bool press(desk::Desk& desk, int x, int y, bool shift);  // the main button
    bool move(desk::Desk& desk, int x, int y);          // with it held
    bool release(desk::Desk& desk);
    bool press_other(desk::Desk& desk, int x, int y);   // the secondary button
    void hover(int x, int y);                           // with no button held

    // A tool's key or button: true when the desk got an action; picking a
    // tool says so on the status line instead.
    bool tool_key(desk::Desk& desk, ToolKey what);

    // What to draw over the display now.
    ToolPreview preview(const desk::Desk& desk) const { return tools_.preview(desk.brush(), desk.tools()); }

private:
    ToolPointer tools_;
    std::optional<desk::Cell> over_;     // the cell under the pointer
    std::optional<desk::Cell> pressed_;  // the cell the main button went down on
    desk::Cell at_{};                    // the cell a drag has reached
    bool dragging_ = false;
};

// The page's one pointer.
PagePointer& page_pointer();

}  // namespace host::web
