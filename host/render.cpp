// The display as an RGB picture: graphics pixels or text cells through the palette.
#include "host/render.h"

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace host {

using namespace platform;

namespace {

// The pointer runs on unchecked, row after row, so the caller must already have sized index to the
// full graphics picture.
void render_graphics(IndexedImage& img) {
    uint8_t* p = img.index.data();
    for (int y = 0; y < kGraphicsHeight; ++y)
        for (int x = 0; x < kGraphicsWidth; ++x) *p++ = static_cast<uint8_t>(get_pixel(x, y));
}

void render_text(IndexedImage& img) {
    const uint8_t* cells = screen_memory();
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextColumns; ++col) {
            // A cell is two bytes, the character and then its attribute: row 1, column 2 starts at
            // 2 * (80 + 2) = 164.
            const uint8_t* cell = cells + 2 * (row * kTextColumns + col);
            const uint8_t* glyph = video_bios::glyph(cell[0]);
            // Attribute 0x1E gives foreground 14 on background 1; bit 7 is masked off, so 0x9E
            // draws the same.
            uint8_t fg = cell[1] & 15, bg = (cell[1] >> 4) & 7;
            for (int r = 0; r < 8; ++r) {
                uint8_t* p = img.index.data() + static_cast<std::size_t>(8 * row + r) * img.width + 8 * col;
                for (int c = 0; c < 8; ++c) p[c] = (glyph[r] & (0x80 >> c)) ? fg : bg;
            }
        }
    }
}

}  // namespace

void render_display_indexed(IndexedImage& out) {
    const DisplayState& d = display();
    bool graphics = d.mode == VideoMode::Graphics320x200;
    out.width = graphics ? kGraphicsWidth : 8 * kTextColumns;
    out.height = graphics ? kGraphicsHeight : 8 * kTextRows;
    // The buffer must have its final size before either renderer runs, since both write through
    // raw pointers.
    out.index.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // The palette is applied to the colour table and not to the pixels, so index keeps the numbers
    // the program drew with.
    for (int k = 0; k < 16; ++k) out.colours[k] = kRgbiColours[d.palette[k] & 15];
    if (graphics) render_graphics(out);
    else render_text(out);
}

void render_display(Image& out) {
    IndexedImage indexed;
    render_display_indexed(indexed);
    out.width = indexed.width;
    out.height = indexed.height;
    out.rgb.resize(indexed.index.size() * 3);
    uint8_t* p = out.rgb.data();
    // Each pixel number picks one of 16 colours unchecked, so it must stay below 16.
    for (uint8_t k : indexed.index) {
        const Rgb& c = indexed.colours[k];
        *p++ = c.r;
        *p++ = c.g;
        *p++ = c.b;
    }
}

}  // namespace host
