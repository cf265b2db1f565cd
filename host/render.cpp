// The display as an RGB picture: graphics pixels or text cells through the palette.
#include "host/render.h"

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace host {

using namespace platform;

namespace {

void put(Image& img, int x, int y, Rgb c) {
    uint8_t* p = img.rgb.data() + 3 * (static_cast<std::size_t>(y) * img.width + x);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

Rgb shown(const DisplayState& d, int colour) { return kRgbiColours[d.palette[colour & 15]]; }

void render_graphics(const DisplayState& d, Image& img) {
    for (int y = 0; y < kGraphicsHeight; ++y)
        for (int x = 0; x < kGraphicsWidth; ++x) put(img, x, y, shown(d, get_pixel(x, y)));
}

void render_text(const DisplayState& d, Image& img) {
    const uint8_t* cells = screen_memory();
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextColumns; ++col) {
            const uint8_t* cell = cells + 2 * (row * kTextColumns + col);
            const uint8_t* glyph = video_bios::glyph(cell[0]);
            Rgb fg = shown(d, cell[1] & 15), bg = shown(d, (cell[1] >> 4) & 7);
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    put(img, 8 * col + c, 8 * row + r, (glyph[r] & (0x80 >> c)) ? fg : bg);
        }
    }
}

}  // namespace

void render_display(Image& out) {
    const DisplayState& d = display();
    bool graphics = d.mode == VideoMode::Graphics320x200;
    out.width = graphics ? kGraphicsWidth : 8 * kTextColumns;
    out.height = graphics ? kGraphicsHeight : 8 * kTextRows;
    out.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
    if (graphics) render_graphics(d, out);
    else render_text(d, out);
}

}  // namespace host
