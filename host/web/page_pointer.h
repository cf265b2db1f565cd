// The pointer on the page's display: presses, moves and releases at pixels
// of the display, found on the editing screen and handed to the desk as the
// window hands its own (pointer.h); and the tools' keys and buttons.
#pragma once

#include <optional>

#include "host/desk/desk.h"
#include "host/desk/pointer.h"
#include "host/desk/tool_pointer.h"

namespace host::web {

class PagePointer {
public:
    // Each gives whether it handed the desk an action. Pixels are of the
    // 320 x 200 graphics display; outside it the pointer acts on nothing.
    bool press(desk::Desk& desk, int x, int y, bool shift);  // the main button
    bool move(desk::Desk& desk, int x, int y);               // with a button held
    bool release(desk::Desk& desk);
    bool press_other(desk::Desk& desk, int x, int y);  // the secondary button
    void hover(int x, int y);                          // with no button held
    // The main button pressed, and the pointer moved with it held, at the
    // pixel (x, y) of the tiled preview's picture (one pixel a cell).
    bool press_tile(desk::Desk& desk, int x, int y);
    bool move_tile(desk::Desk& desk, int x, int y);

    // A tool's key or button: true when the desk got an action; picking a
    // tool says so on the status line instead.
    bool tool_key(desk::Desk& desk, desk::Tool what);

    // What to draw over the display now.
    ToolPreview preview(const desk::Desk& desk) const { return pointer_.preview(desk.brush(), desk.tools()); }

private:
    Pointer pointer_;
};

// The page's one pointer.
PagePointer& page_pointer();

}  // namespace host::web
