// The page's pointer as the desk's clicks, drags and swatch picks.
#include "host/web/page_pointer.h"

#include <utility>

#include "host/web/page_bridge.h"
#include "platform/display.h"

namespace host::web {
namespace {

using desk::Place;

// Only the editing screen has cells and swatches; the text screen has none.
Place place_at(int x, int y) {
    if (platform::display().mode != platform::VideoMode::Graphics320x200) return {};
    if (x < 0 || y < 0 || x >= platform::kGraphicsWidth || y >= platform::kGraphicsHeight) return {};
    return desk::place_at(x, y);
}

}  // namespace

bool PagePointer::press(desk::Desk& desk, int x, int y, bool shift) {
    pressed_.reset();
    dragging_ = false;
    Place place = place_at(x, y);
    if (place.kind == Place::Kind::Swatch) {
        desk.swatch(place.swatch);
        return true;
    }
    if (place.kind == Place::Kind::Cell && !tools_.press(place.cell, shift)) pressed_ = at_ = place.cell;
    return false;
}

bool PagePointer::move(desk::Desk& desk, int x, int y) {
    Place place = place_at(x, y);
    if (place.kind == Place::Kind::Cell) over_ = place.cell;
    if (tools_.dragging()) {
        if (place.kind == Place::Kind::Cell) tools_.move(place.cell);
        return false;
    }
    if (!pressed_ || place.kind != Place::Kind::Cell || place.cell == at_) return false;
    if (!dragging_) desk.drag_start(*pressed_);
    dragging_ = true;
    at_ = place.cell;
    desk.drag_to(at_);
    return true;
}

// A press and release on one cell, with no move to another, is a click.
bool PagePointer::release(desk::Desk& desk) {
    if (tools_.dragging()) {
        std::optional<desk::Input> input = tools_.release();
        if (input) desk.tool(*input);
        return input.has_value();
    }
    std::optional<desk::Cell> pressed = std::exchange(pressed_, std::nullopt);
    if (!pressed) return false;
    if (std::exchange(dragging_, false)) desk.drag_end();
    else desk.click(*pressed);
    return true;
}

bool PagePointer::press_other(desk::Desk& desk, int x, int y) {
    Place place = place_at(x, y);
    if (place.kind != Place::Kind::Cell) return false;
    desk.right_click(place.cell);
    return true;
}

void PagePointer::hover(int x, int y) {
    Place place = place_at(x, y);
    if (place.kind == Place::Kind::Cell) over_ = place.cell;
    else over_.reset();
}

bool PagePointer::tool_key(desk::Desk& desk, ToolKey what) {
    std::optional<desk::Input> input =
        tools_.key(what, over_, over_ ? desk::cell_colour(*over_) : 0, desk.brush(), desk.tools());
    if (!input) {
        page::notice(tools_.modes_text(desk.tools()).c_str());
        return false;
    }
    desk.tool(*input);
    return true;
}

PagePointer& page_pointer() {
    static PagePointer pointer;
    return pointer;
}

}  // namespace host::web
