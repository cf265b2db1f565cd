// The video BIOS: cursor, scrolling and characters drawn from the fonts.
#include "platform/video_bios.h"

#include <cstring>

#include "platform/bios_font.h"
#include "platform/display.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace platform::video_bios {
namespace {

constexpr uint8_t kBlankGlyph[8] = {};

CursorState g_cursor;

void write_graphics_cell(uint8_t code, int colour) {
    const uint8_t* rows = glyph(code);
    int x0 = cell_x(g_cursor.col), y0 = cell_y(g_cursor.row, g_cursor.col);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) set_pixel(x0 + c, y0 + r, (rows[r] & (0x80 >> c)) ? colour : 0);
}

void write_text_cell(uint8_t code, uint8_t attr) {
    if (g_cursor.row >= kTextRows || g_cursor.col >= kTextColumns) return;
    const int at = 2 * (g_cursor.row * kTextColumns + g_cursor.col);
    mark_screen_written(static_cast<std::size_t>(at), 2);
    uint8_t* cell = screen_bytes() + at;
    cell[0] = code;
    cell[1] = attr;
}

void scroll_text(const Registers& r) {
    int top = r.ch(), left = r.cl(), bottom = r.dh(), right = r.dl();
    if (bottom >= kTextRows) bottom = kTextRows - 1;
    if (right >= kTextColumns) right = kTextColumns - 1;
    int lines = r.al() == 0 ? bottom - top + 1 : r.al();
    uint8_t* mem = screen_bytes();
    if (top > bottom || left > right) return;
    const int first = 2 * (top * kTextColumns + left), last = 2 * (bottom * kTextColumns + right) + 1;
    const int bytes = last - first + 1;
    mark_screen_written(static_cast<std::size_t>(first), static_cast<std::size_t>(bytes));
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            uint8_t* dst = mem + 2 * (row * kTextColumns + col);
            int src_row = row + lines;
            if (src_row <= bottom) {
                std::memcpy(dst, mem + 2 * (src_row * kTextColumns + col), 2);
            } else {
                dst[0] = ' ';
                dst[1] = r.bh();
            }
        }
    }
}

// In the graphics mode a scroll moves whole eight-line bands of the screen.
void scroll_graphics(const Registers& r) {
    int lines = r.al() == 0 ? kTextRows : r.al();
    for (int y = 0; y < kGraphicsHeight; ++y)
        for (int x = 0; x < kGraphicsWidth; ++x)
            set_pixel(x, y, y + 8 * lines < kGraphicsHeight ? get_pixel(x, y + 8 * lines) : 0);
}

}  // namespace

const uint8_t* glyph(uint8_t code) {
    if (code < 128) return kBiosFont + 8 * code;
    FarPtr font = get_vector(kFontVector);
    const uint8_t* table = resolve(font.seg, font.ofs, 1024);
    return table ? table + 8 * (code - 128) : kBlankGlyph;
}

void handle(Registers& r) {
    bool graphics = display().mode == VideoMode::Graphics320x200;
    switch (r.ah()) {
        case kSetCursor:
            g_cursor.row = r.dh();
            g_cursor.col = r.dl();
            break;
        case kGetCursor: r.dx = static_cast<uint16_t>(g_cursor.row << 8 | g_cursor.col); break;
        case kScrollUp: graphics ? scroll_graphics(r) : scroll_text(r); break;
        case kWriteCharAttr:
            for (int n = 0; n < r.cx; ++n) {
                if (graphics) write_graphics_cell(r.al(), r.bl() & 15);
                else write_text_cell(r.al(), r.bl());
            }
            break;
        default: break;  // a service nobody here asks for
    }
}

CursorState& state() { return g_cursor; }

void reset() { g_cursor = CursorState{}; }

}  // namespace platform::video_bios
