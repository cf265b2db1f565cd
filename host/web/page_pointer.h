// The pointer on the page's display: presses, moves and releases at pixels
// of the display turned into the desk's mouse actions on cells and swatches.
#pragma once

#include <optional>

#include "host/desk/desk.h"
#include "host/desk/geometry.h"

namespace host::web {

class PagePointer {
public:
    // Each gives whether it handed the desk an action. Pixels are of the
    // 320 x 200 graphics display; outside it the pointer acts on nothing.
    bool press(desk::Desk& desk, int x, int y);         // the main button
    bool move(desk::Desk& desk, int x, int y);          // with it held
    bool release(desk::Desk& desk);
    bool press_other(desk::Desk& desk, int x, int y);   // the secondary button

private:
    std::optional<desk::Cell> pressed_;  // the cell the main button went down on
    desk::Cell at_{};                    // the cell a drag has reached
    bool dragging_ = false;
};

}  // namespace host::web
