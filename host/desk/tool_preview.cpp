// Drawing the tools' preview over a picture of the display.
#include "host/desk/tool_preview.h"

#include "editor/screen/grid.h"
#include "platform/display.h"

namespace host {
namespace {

constexpr int kDash = 2;  // the outline alternates white and black this many pixels long
constexpr platform::Rgb kLight{0xFF, 0xFF, 0xFF}, kDark{0, 0, 0};

void put(Image& picture, int x, int y, const platform::Rgb& c) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    uint8_t* p = &picture.rgb[3 * (static_cast<std::size_t>(y) * picture.width + x)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

}  // namespace

void draw_tool_preview(Image& picture, const ToolPreview& preview) {
    if (picture.width != platform::kGraphicsWidth) return;
    // Inside the grid lines, in the colour the cell will take as the palette shows it.
    const platform::Rgb colour = platform::kRgbiColours[platform::display().palette[preview.colour & 15] & 15];
    for (desk::Cell c : preview.cells)
        for (int y = editor::cell_first(c.j); y <= editor::cell_last(c.j); ++y)
            for (int x = editor::cell_first(c.i); x <= editor::cell_last(c.i); ++x) put(picture, x, y, colour);
    if (!preview.outline) return;
    // On the grid lines round the box, dashed so that it shows on any colour.
    const desk::Box& b = *preview.outline;
    const int x1 = editor::grid_line(b.first.i), x2 = editor::grid_line(b.last.i + 1);
    const int y1 = editor::grid_line(b.first.j), y2 = editor::grid_line(b.last.j + 1);
    auto dash = [](int n) { return (n / kDash) % 2 == 0 ? kLight : kDark; };
    for (int x = x1; x <= x2; ++x) {
        put(picture, x, y1, dash(x));
        put(picture, x, y2, dash(x));
    }
    for (int y = y1; y <= y2; ++y) {
        put(picture, x1, y, dash(y));
        put(picture, x2, y, dash(y));
    }
}

}  // namespace host
