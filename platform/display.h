// The display adapter: which mode is shown and the 16 palette registers.
// Pixels and text cells live in screen memory (memory.h); the renderer of the
// host reads both through here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/memory.h"

namespace platform {

enum class VideoMode : uint8_t { Text80x25, Graphics320x200 };

constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// The colours the display can show, and so the colour numbers a pixel may have.
constexpr int kColourCount = 16;

// The palette's registers: the colour value each colour number shows.
using PaletteRegisters = std::array<uint8_t, kColourCount>;

struct DisplayState {
    VideoMode mode = VideoMode::Text80x25;
    PaletteRegisters palette{};
};

DisplayState& display();

// The default palette: colour number k shows colour value k.
PaletteRegisters default_palette();

// Mode changes as the hardware does them: the graphics mode clears all of
// screen memory to colour 0, the text mode blanks the 80 x 25 cells. The
// palette registers are kept.
void enter_graphics_mode();
void enter_text_mode();

void set_palette_register(int reg, int value);

// The graphics layout: two pixels per byte, the left one in the high nibble;
// line y lies in bank y % 4, as line y / 4 of that bank.
constexpr int kGraphicsBanks = 4;
constexpr int kGraphicsBankBytes = 0x2000;
constexpr int kGraphicsLineBytes = kGraphicsWidth / 2;

// Byte offset of pixel (x, y), on the screen. Worked in unsigned arithmetic,
// which the drawing loops need fast.
constexpr int pixel_offset(int x, int y) {
    const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    constexpr auto banks = static_cast<unsigned>(kGraphicsBanks);
    return static_cast<int>(static_cast<unsigned>(kGraphicsBankBytes) * (uy % banks) +
                            static_cast<unsigned>(kGraphicsLineBytes) * (uy / banks) + ux / 2);
}

// Where each line of the screen starts: the banks make it a look-up rather
// than a sum for every pixel.
inline constexpr auto kLineStart = [] {
    std::array<uint16_t, kGraphicsHeight> starts{};
    for (int y = 0; y < kGraphicsHeight; ++y)
        starts[static_cast<std::size_t>(y)] = static_cast<uint16_t>(pixel_offset(0, y));
    return starts;
}();

// Bytes first_byte to last_byte of lines y1 to y2 (0 <= y1 <= y2 <
// kGraphicsHeight), as written: taken into the box of lines written. Only
// the test of whether a watch lives is drawn into the drawing itself; the
// marking is a call of its own, which a run with no watch never makes.
void take_lines_written(int y1, int y2, int first_byte, int last_byte);

inline void mark_lines_written(int y1, int y2, int first_byte, int last_byte) {
    if (detail::g_screen_watched) [[unlikely]]
        take_lines_written(y1, y2, first_byte, last_byte);
}

int get_pixel(int x, int y);               // colour number, 0 off the screen
void set_pixel(int x, int y, int colour);  // ignores points off the screen

// The RGB colour of each colour value (the standard RGBI set).
struct Rgb {
    uint8_t r, g, b;
};
// An RGB colour for each colour number (or value).
using Colours = std::array<Rgb, kColourCount>;
extern const Colours kRgbiColours;

void reset_display();

}  // namespace platform
