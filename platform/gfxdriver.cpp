// The driver's operations over screen memory. Colour numbers are cut to their
// low four bits; everything is clipped to the 320 x 200 screen.
//
// GET buffer layout (ours): width in pixels (word, low byte first), height in
// pixels (word), then the rows top to bottom, each ceil(width / 2) bytes, two
// pixels a byte with the left one in the high nibble. A 16 x 16 picture takes
// 4 + 128 = 132 bytes.
//
// PUT ways: 1 OR, 2 replace, 3 XOR, 4 AND, 5 replace with the inverse (15 - c).
#include "platform/gfxdriver.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/picture_block.h"

namespace platform::gfxdriver {
namespace {

DriverState g_state;

int s16(uint16_t v) { return static_cast<int16_t>(v); }

// Pixels x1 to x2 of line y, both on the screen: a nibble at either end
// where the span starts or stops inside a byte, whole bytes between.
void fill_row(int y, int x1, int x2, uint8_t colour) {
    uint8_t* line = screen_memory() + pixel_offset(0, y);
    if (x1 & 1) {
        line[x1 / 2] = static_cast<uint8_t>((line[x1 / 2] & 0xF0) | colour);
        ++x1;
    }
    if (x1 <= x2 && !(x2 & 1)) {
        line[x2 / 2] = static_cast<uint8_t>((line[x2 / 2] & 0x0F) | colour << 4);
        --x2;
    }
    if (x1 < x2) std::memset(line + x1 / 2, colour * 0x11, static_cast<std::size_t>(x2 - x1 + 1) / 2);
}

// Rows y1 to y2 of column x, all on the screen: one nibble a row. The
// cursor box is four of these and two single rows, drawn twice a move.
void fill_column(int x, int y1, int y2, uint8_t colour) {
    uint8_t* memory = screen_memory();
    const bool low = x & 1;
    const uint8_t keep = low ? 0xF0 : 0x0F;
    const uint8_t put = low ? colour : static_cast<uint8_t>(colour << 4);
    for (auto y = static_cast<unsigned>(y1); y <= static_cast<unsigned>(y2); ++y) {
        uint8_t& b = memory[pixel_offset(x, static_cast<int>(y))];
        b = static_cast<uint8_t>((b & keep) | put);
    }
}

void fill_rect(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kGraphicsWidth - 1);
    y2 = std::min(y2, kGraphicsHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    const auto c = static_cast<uint8_t>(colour & 0x0F);
    if (x1 == x2) return fill_column(x1, y1, y2, c);
    for (int y = y1; y <= y2; ++y) fill_row(y, x1, x2, c);
}

void draw_box(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    fill_rect(x1, y1, x2, y1, colour);
    fill_rect(x1, y2, x2, y2, colour);
    fill_rect(x1, y1, x1, y2, colour);
    fill_rect(x2, y1, x2, y2, colour);
}

void line(int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2) fill_rect(x1, y1, x2, y2, g_state.colour);
}

std::size_t picture_bytes(int w, int h) {
    return picture_block_bytes(static_cast<std::size_t>(w), static_cast<std::size_t>(h));
}

void get(int x1, int y1, int x2, int y2, uint16_t seg, uint16_t ofs) {
    if (x1 > x2 || y1 > y2) return;
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    uint8_t* buf = resolve(seg, ofs, picture_bytes(w, h));
    if (buf == nullptr) return;
    write_picture_header(buf, static_cast<unsigned>(w), static_cast<unsigned>(h));
    uint8_t* row = buf + kPictureHeaderBytes;
    const std::size_t row_bytes = picture_row_bytes(static_cast<std::size_t>(w));
    for (int j = 0; j < h; ++j, row += row_bytes) {
        for (int i = 0; i < w; i += 2) {
            int left = get_pixel(x1 + i, y1 + j);
            int right = i + 1 < w ? get_pixel(x1 + i + 1, y1 + j) : 0;
            row[i / 2] = static_cast<uint8_t>(left << 4 | right);
        }
    }
}

int combine(int way, int screen, int picture) {
    switch (way) {
        case 1: return screen | picture;
        case 2: return picture;
        case 3: return screen ^ picture;
        case 4: return screen & picture;
        case 5: return 15 - picture;
        default: return -1;
    }
}

void put(int x, int y, int way, uint16_t seg, uint16_t ofs) {
    if (combine(way, 0, 0) < 0) return;
    const uint8_t* buf = resolve(seg, ofs, kPictureHeaderBytes);
    if (buf == nullptr) return;
    const PictureHeader header = read_picture_header(buf);
    const int w = static_cast<int>(header.across), h = static_cast<int>(header.rows);
    if (w == 0 || h == 0 || resolve(seg, ofs, picture_bytes(w, h)) == nullptr) return;
    const uint8_t* row = buf + kPictureHeaderBytes;
    const std::size_t row_bytes = picture_row_bytes(header.across);
    for (int j = 0; j < h; ++j, row += row_bytes) {
        for (int i = 0; i < w; ++i) {
            int px = x + i, py = y + j;
            if (px < 0 || px >= kGraphicsWidth || py < 0 || py >= kGraphicsHeight) continue;
            int c = (i & 1) ? row[i / 2] & 0x0F : row[i / 2] >> 4;
            set_pixel(px, py, combine(way, get_pixel(px, py), c));
        }
    }
}

void palette_using(uint16_t seg, uint16_t ofs) {
    const uint8_t* table = resolve(seg, ofs, 32);
    if (table == nullptr) return;
    for (int k = 0; k < 16; ++k) set_palette_register(k, table[2 * k] | table[2 * k + 1] << 8);
}

void mode_control(Registers& r) {
    switch (r.bx) {
        case 0: r.ax = kPresentAnswer; break;
        case 2: enter_graphics_mode(); break;
        case 3: enter_text_mode(); break;
        default: break;
    }
}

}  // namespace

DriverState& state() { return g_state; }

void install() { g_state = DriverState{true}; }
void uninstall() { g_state = DriverState{false}; }

bool handle(Registers& r) {
    if (!g_state.installed || r.ah() != kDriverGroup) return false;
    switch (r.al()) {
        case kModeControl: mode_control(r); break;
        case kSetColor: g_state.colour = r.cx & 15; g_state.pen = r.bx; break;
        case kPoint: set_pixel(s16(r.si), s16(r.di), g_state.colour); break;
        case kGetColor: r.ax = static_cast<uint16_t>(get_pixel(s16(r.si), s16(r.di))); break;
        case kMoveTo: g_state.x = s16(r.si); g_state.y = s16(r.di); break;
        case kLine: line(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di)); break;
        case kDrawBox: draw_box(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di), r.dx & 15); break;
        case kFillBox: fill_rect(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di), r.dx & 15); break;
        case kSetPalette: set_palette_register(r.bx & 15, r.cx & 15); break;
        case kPaletteUsing: palette_using(r.ds, r.dx); break;
        case kResetPalette:
            for (int k = 0; k < 16; ++k) set_palette_register(k, k);
            break;
        case kGet: get(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di), r.ds, r.dx); break;
        case kPut: put(s16(r.si), s16(r.di), r.bx, r.ds, r.dx); break;
        default: return false;  // not one of ours: the BIOS sees it
    }
    return true;
}

}  // namespace platform::gfxdriver
