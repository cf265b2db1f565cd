// The page's pointer: pixels of the display to places for the desk's pointer.
#include "host/web/page_pointer.h"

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

// The desk takes what the pointer gives; the page keeps no journal.
bool given(desk::Desk& desk, const PointerStep& step) {
    for (const desk::Input& input : step.inputs) desk.add(input);
    return !step.empty();
}

}  // namespace

bool PagePointer::press(desk::Desk& desk, int x, int y, bool shift) {
    return given(desk, pointer_.press(place_at(x, y), shift));
}

bool PagePointer::move(desk::Desk& desk, int x, int y) { return given(desk, pointer_.move(place_at(x, y))); }

bool PagePointer::release(desk::Desk& desk) { return given(desk, pointer_.release()); }

bool PagePointer::press_other(desk::Desk& desk, int x, int y) {
    return given(desk, pointer_.press_other(place_at(x, y)));
}

bool PagePointer::press_tile(desk::Desk& desk, int x, int y) {
    return given(desk, pointer_.press(desk::tile_place(x, y), false));
}

bool PagePointer::move_tile(desk::Desk& desk, int x, int y) {
    return given(desk, pointer_.move(desk::tile_place(x, y)));
}

// With no button held the pointer gives nothing; it is where a paste goes.
void PagePointer::hover(int x, int y) { pointer_.move(place_at(x, y)); }

bool PagePointer::tool_key(desk::Desk& desk, desk::Tool what) {
    std::optional<desk::Cell> over = pointer_.over();
    std::optional<desk::Input> input =
        pointer_.tools().key(what, over, over ? desk::cell_colour(*over) : 0, desk.brush(), desk.tools());
    if (!input) {
        page::notice(pointer_.tools().modes_text(desk.tools()).c_str());
        return false;
    }
    desk.tool(*input);
    return true;
}

PagePointer& page_pointer() {
    static PagePointer pointer;  // the page's one pointer, for the life of the page
    return pointer;
}

}  // namespace host::web
