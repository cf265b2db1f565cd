// The display as an RGB picture: graphics pixels or text cells through the palette.
#include "host/display/render.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace host {

using namespace platform;

namespace {

// Reads the display's present contents and turns them into pixels. each_pixel yields a colour
// number for each pixel of an area, from get_pixel in the graphics mode or from character cells
// and glyphs otherwise. render_display_indexed stores those numbers beside the colours the palette
// gives them, and render_display expands that result to RGB. render_display_area instead
// overwrites a rectangle of an existing RGB picture. The mode is asked for more than once in a
// render, so it must not change midway.
bool in_graphics() { return display().mode == VideoMode::Graphics320x200; }

Area whole_display() {
    return in_graphics() ? Area{0, 0, kGraphicsWidth, kGraphicsHeight} : Area{0, 0, 8 * kTextColumns, 8 * kTextRows};
}

// Calls put(x, y, colour number) for each pixel of the area, row by row.
template <class Put>
void each_pixel(const Area& a, Put put) {
    if (in_graphics()) {
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) put(x, y, static_cast<uint8_t>(get_pixel(x, y)));
        return;
    }
    const uint8_t* cells = screen_memory();
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            // A cell is two bytes, character then attribute. Pixel (17, 9) lies in column 2 of row
            // 1, so with 80 columns its cell starts at byte 164.
            const uint8_t* cell = cells + 2 * ((y / 8) * kTextColumns + x / 8);
            bool ink = video_bios::glyph(cell[0])[y % 8] & (0x80 >> (x % 8));
            // The low four bits colour the ink and bits 4 to 6 the ground, so 0x1E gives 14 on 1;
            // the top bit is left out.
            put(x, y, static_cast<uint8_t>(ink ? cell[1] & 15 : (cell[1] >> 4) & 7));
        }
}

}  // namespace

void render_display_indexed(IndexedImage& out) {
    const DisplayState& d = display();
    Area all = whole_display();
    out.width = all.w;
    out.height = all.h;
    out.index.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int k = 0; k < kColourCount; ++k) out.colours[k] = kRgbiColours[d.palette[k] & 15];
    each_pixel(all, [&](int x, int y, uint8_t k) { out.index[static_cast<std::size_t>(y) * out.width + x] = k; });
}

void render_display_area(Image& out, const Area& area) {
    Area all = whole_display();
    // After a change of mode the offsets below would not fit the old buffer, so the whole picture
    // is made again.
    if (out.width != all.w || out.height != all.h) return render_display(out);
    Area a = area;
    // The size is cut first because it needs the unclipped edges: x = -3 with w = 10 leaves w = 7,
    // then x = 0. An area wholly outside ends with a size of zero or less.
    a.w = std::min(a.x + a.w, all.w) - std::max(a.x, 0);
    a.h = std::min(a.y + a.h, all.h) - std::max(a.y, 0);
    a.x = std::max(a.x, 0);
    a.y = std::max(a.y, 0);
    if (a.empty()) return;
    const auto& palette = display().palette;
    each_pixel(a, [&](int x, int y, uint8_t k) {
        const Rgb& c = kRgbiColours[palette[k] & 15];
        uint8_t* p = out.rgb.data() + 3 * (static_cast<std::size_t>(y) * out.width + x);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    });
}

void render_display(Image& out) {
    IndexedImage indexed;
    render_display_indexed(indexed);
    out.width = indexed.width;
    out.height = indexed.height;
    out.rgb.resize(indexed.index.size() * 3);
    uint8_t* p = out.rgb.data();
    for (uint8_t k : indexed.index) {
        const Rgb& c = indexed.colours[k];
        *p++ = c.r;
        *p++ = c.g;
        *p++ = c.b;
    }
}

}  // namespace host
