// The display adapter's mode and palette, and the pixels of the graphics mode.
#include "platform/display.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/memory.h"

namespace platform {
namespace {
// Holds the adapter's mode and palette in g_display, and reads and writes packed pixels in screen
// memory. Mode changes refill screen memory but leave the palette alone, while reset_display
// restores both. The pixel routines do not look at the mode.
DisplayState g_display{VideoMode::Text80x25, default_palette()};
}

DisplayState& display() { return g_display; }

PaletteRegisters default_palette() {
    PaletteRegisters p{};
    for (int i = 0; i < kColourCount; ++i) p[i] = static_cast<uint8_t>(i);
    return p;
}

// clang-format off
const Colours kRgbiColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

void enter_graphics_mode() {
    g_display.mode = VideoMode::Graphics320x200;
    std::memset(screen_bytes(), 0, kScreenBytes);
    mark_screen_written(0, kScreenBytes);
}

namespace {
// A cleared text screen: every cell a space, light grey on black. Copied in
// whole, as one write, rather than a byte at a time.
constexpr auto kClearedText = [] {
    std::array<uint8_t, 2 * kTextColumns * kTextRows> cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    return cells;
}();
}  // namespace

void enter_text_mode() {
    g_display.mode = VideoMode::Text80x25;
    mark_screen_written(0, kClearedText.size());
    std::memcpy(screen_bytes(), kClearedText.data(), kClearedText.size());
}

// Both arguments wrap to 0 to 15, so register 17 sets register 1.
void set_palette_register(int reg, int value) { g_display.palette[reg & 15] = static_cast<uint8_t>(value & 15); }

void take_lines_written(int y1, int y2, int first_byte, int last_byte) {
    LineBox& box = detail::g_lines_written;
    if (box.empty()) {
        box = {y1, y2, first_byte, last_byte};
        return;
    }
    box.first_line = std::min(box.first_line, y1);
    box.last_line = std::max(box.last_line, y2);
    box.first_byte = std::min(box.first_byte, first_byte);
    box.last_byte = std::max(box.last_byte, last_byte);
}

int get_pixel(int x, int y) {
    // One unsigned comparison per coordinate: a negative one is past the end.
    if (static_cast<unsigned>(x) >= kGraphicsWidth || static_cast<unsigned>(y) >= kGraphicsHeight) return 0;
    const unsigned b = screen_bytes()[kLineStart[static_cast<std::size_t>(y)] + static_cast<unsigned>(x) / 2];
    return static_cast<int>(b >> (4 * (~x & 1)) & 0x0F);
}

void set_pixel(int x, int y, int colour) {
    if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return;
    mark_lines_written(y, y, x / 2, x / 2);
    uint8_t& b = screen_bytes()[pixel_offset(x, y)];
    uint8_t c = static_cast<uint8_t>(colour & 15);
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | c) : static_cast<uint8_t>((b & 0x0F) | c << 4);
}

void reset_display() {
    g_display = DisplayState{VideoMode::Text80x25, default_palette()};
    enter_text_mode();
}

}  // namespace platform
