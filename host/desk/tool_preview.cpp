// Drawing the tools' preview over a picture of the display.
#include "host/desk/tool_preview.h"

#include "platform/display.h"

namespace host {
namespace {

constexpr int kCellSize = 10;  // cell (i, j) is the square from 10i to 10i + 10 each way
constexpr int kDash = 2;       // the outline alternates white and black this many pixels long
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
        for (int y = kCellSize * c.j + 1; y < kCellSize * (c.j + 1); ++y)
            for (int x = kCellSize * c.i + 1; x < kCellSize * (c.i + 1); ++x) put(picture, x, y, colour);
    if (!preview.outline) return;
    // On the grid lines round the box, dashed so that it shows on any colour.
    const desk::Box& b = *preview.outline;
    const int x1 = kCellSize * b.first.i, x2 = kCellSize * (b.last.i + 1);
    const int y1 = kCellSize * b.first.j, y2 = kCellSize * (b.last.j + 1);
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
