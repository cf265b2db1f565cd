// The brush as the studio shows it: the colour bar's colours, the key
// written on the brush, and the mark round its swatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "host/desk/geometry.h"
#include "host/studio/brush.h"
#include "host/studio/sprite_palette.h"

namespace {

namespace studio = host::studio;

// WCAG's contrast of two colours.
double contrast(const platform::Rgb& a, const platform::Rgb& b) {
    auto luminance = [](const platform::Rgb& c) {
        auto linear = [](int v) {
            double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Brush, TheBarShowsEachColourAsItsRegisterDoes) {
    platform::PaletteRegisters registers = platform::default_palette();
    registers[3] = 12;
    registers[15] = 0;
    const platform::Colours bar = studio::sprite_colours(studio::SpritePalette{}, registers);
    for (int k = 0; k < platform::kColourCount; ++k) {
        EXPECT_EQ(bar[k].r, platform::kRgbiColours[registers[k]].r) << k;
        EXPECT_EQ(bar[k].g, platform::kRgbiColours[registers[k]].g) << k;
        EXPECT_EQ(bar[k].b, platform::kRgbiColours[registers[k]].b) << k;
    }
}

// On each of the PC's colours the brush's key is readable: WCAG AA's 4.5.
TEST(Brush, TheKeyOnTheBrushContrastsWithEveryColour) {
    for (const platform::Rgb& c : platform::kRgbiColours)
        EXPECT_GE(contrast(studio::label_colour(c), c), 4.5) << int{c.r} << "," << int{c.g} << "," << int{c.b};
}

// The ring round each swatch covers nothing the pointer acts on (no swatch,
// label or cell), lies in its box, and each of its pixels differs from the
// ones beside it along the ring, so that it shows on any background.
TEST(Brush, TheMarkRingsItsSwatchAndCoversNoSwatchLabelOrCell) {
    for (int k = 0; k < platform::kColourCount; ++k) {
        SCOPED_TRACE(k);
        const studio::MarkBox box = studio::brush_mark_box(k);
        std::set<std::pair<int, int>> ring;
        for (const studio::MarkPixel& p : studio::brush_mark(k)) {
            EXPECT_TRUE(p.x >= box.x && p.x < box.x + box.w && p.y >= box.y && p.y < box.y + box.h);
            EXPECT_EQ(host::desk::place_at(p.x, p.y).kind, host::desk::Place::Kind::Nothing) << p.x << "," << p.y;
            ring.insert({p.x, p.y});
        }
        EXPECT_EQ(ring.size(), static_cast<std::size_t>(2 * (box.w + box.h) - 4)) << "the whole ring, once";
        // Inside the ring, its swatch.
        for (int y = box.y + 1; y < box.y + box.h - 1; ++y)
            for (int x = box.x + 1; x < box.x + box.w - 1; ++x) {
                host::desk::Place place = host::desk::place_at(x, y);
                EXPECT_TRUE(place.kind == host::desk::Place::Kind::Swatch && place.swatch == k) << x << "," << y;
            }
        const auto pixels = studio::brush_mark(k);
        for (std::size_t a = 0; a < pixels.size(); ++a)
            for (std::size_t b = 0; b < pixels.size(); ++b)
                if (std::abs(pixels[a].x - pixels[b].x) + std::abs(pixels[a].y - pixels[b].y) == 1) {
                    EXPECT_NE(pixels[a].colour.r, pixels[b].colour.r);
                }
    }
}

}  // namespace
