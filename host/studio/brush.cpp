// The colour bar's colours and the brush's mark.
#include "host/studio/brush.h"

#include "editor/screen/grid.h"

namespace host::studio {
namespace {

constexpr platform::Rgb kMarkLight{0xFF, 0xFF, 0xFF}, kMarkDark{0, 0, 0};
constexpr int kLastColour = 15;

}  // namespace

platform::Colours colour_bar_colours(const platform::PaletteRegisters& registers) {
    platform::Colours out{};
    for (int k = 0; k < platform::kColourCount; ++k) out[k] = platform::kRgbiColours[registers[k] & kLastColour];
    return out;
}

MarkBox brush_mark_box(int brush) {
    const auto k = static_cast<int16_t>(brush & kLastColour);
    const int left = editor::SWATCHLEFT(k) - 1, right = editor::SWATCHRIGHT(k) + 1;
    const int top = editor::kSwatchTop - 1, bottom = editor::kSwatchBottom + 1;
    return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<MarkPixel> brush_mark(int brush) {
    const MarkBox b = brush_mark_box(brush);
    std::vector<MarkPixel> out;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            bool ring = x == b.x || x == b.x + b.w - 1 || y == b.y || y == b.y + b.h - 1;
            if (ring) out.push_back({x, y, (x + y) % 2 == 0 ? kMarkLight : kMarkDark});
        }
    return out;
}

}  // namespace host::studio
