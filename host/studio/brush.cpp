// The colour bar's colours and the brush's mark.
#include "host/studio/brush.h"

#include <cmath>

#include "editor/screen/grid.h"

namespace host::studio {
namespace {

// Works out how the brush is shown over the display, returning colours and pixels and drawing
// nothing itself. The label colour comes from luminance alone. The mark is built from its box,
// which lies one pixel outside the swatch on each side, so moving the box moves the ring with it.
constexpr platform::Rgb kMarkLight{0xFF, 0xFF, 0xFF}, kMarkDark{0, 0, 0};
constexpr int kLastColour = 15;

}  // namespace

platform::Rgb label_colour(const platform::Rgb& colour) {
    auto linear = [](uint8_t v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // With the fractions multiplied out, white wins while l is below about 0.179.
    const double l = 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
    // Contrast with white (1.05 / (l + 0.05)) against that with black ((l + 0.05) / 0.05).
    return 1.05 * 0.05 > (l + 0.05) * (l + 0.05) ? kMarkLight : kMarkDark;
}

MarkBox brush_mark_box(int brush) {
    // The mask keeps the swatch number within 0 to 15, so 16 wraps to 0.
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
