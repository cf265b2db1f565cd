// The video BIOS: cursor, scrolling and characters drawn from the fonts.
#include "platform/video_bios.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/bios_font.h"
#include "platform/display.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace platform::video_bios {
namespace {

// Answers the video services by reading the caller's registers and writing to screen memory or
// through set_pixel. handle looks up the display mode on every call and picks the text or the
// graphics routine for it. Both cell writers take their place from the one shared cursor, which a
// caller sets beforehand, since writing a character leaves it where it was.
constexpr uint8_t kBlankGlyph[8] = {};

CursorState g_cursor;

// A cell is eight lines of four bytes, two pixels each: a line is written as
// one word and the cell marked once, as setting its 64 pixels one by one
// would. Cells start on a multiple of 8 across, so only lines below the
// screen's last need leaving out (and a cursor with a negative row or
// column, which the program never sets, is drawn the long way).
constexpr int kCellSize = 8;
constexpr int kCellBytes = kCellSize / 2;
static_assert(std::endian::native == std::endian::little, "a line's first byte is its word's low byte");

// For each line of a glyph, the nibbles its set pixels take in the four
// bytes of the screen, in the order of the bytes.
constexpr auto kLineMasks = [] {
    std::array<uint32_t, 256> masks{};
    for (unsigned bits = 0; bits < masks.size(); ++bits)
        for (unsigned x = 0; x < kCellSize; ++x)
            if ((bits & (0x80U >> x)) != 0) masks[bits] |= ((x & 1) != 0 ? 0x0FU : 0xF0U) << (8 * (x / 2));
    return masks;
}();
constexpr uint32_t kEveryNibble = 0x11111111;

void write_graphics_cell(uint8_t code, int colour) {
    const uint8_t* rows = glyph(code);
    const int x0 = cell_x(g_cursor.col), y0 = cell_y(g_cursor.row, g_cursor.col);
    if (x0 < 0 || y0 < 0) {  // a cursor put off the screen's top or left: pixel by pixel
        for (int r = 0; r < kCellSize; ++r)
            for (int c = 0; c < kCellSize; ++c) set_pixel(x0 + c, y0 + r, (rows[r] & (0x80 >> c)) ? colour : 0);
        return;
    }
    if (y0 >= kGraphicsHeight) return;
    const int last = std::min(y0 + kCellSize, kGraphicsHeight) - 1;
    const int first_byte = x0 / 2;
    mark_lines_written(y0, last, first_byte, first_byte + kCellBytes - 1);
    const uint32_t ink = static_cast<uint32_t>(colour & 15) * kEveryNibble;
    for (int y = y0; y <= last; ++y) {
        const uint32_t line = kLineMasks[rows[y - y0]] & ink;
        std::memcpy(screen_bytes() + kLineStart[static_cast<std::size_t>(y)] + first_byte, &line, kCellBytes);
    }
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
    // Going from the top down matters: the source line lies below the target and must be copied
    // before it is overwritten itself.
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
