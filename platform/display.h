// The display adapter: which mode is shown and the 16 palette registers.
// Pixels and text cells live in screen memory (memory.h); the renderer of the
// host reads both through here.
#pragma once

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

// The graphics layout: two pixels a byte, the left one in the high nibble;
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
// than a sum a pixel.
inline constexpr auto kLineStart = [] {
    std::array<uint16_t, kGraphicsHeight> starts{};
    for (int y = 0; y < kGraphicsHeight; ++y)
        starts[static_cast<std::size_t>(y)] = static_cast<uint16_t>(pixel_offset(0, y));
    return starts;
}();

// Marks `bytes` bytes from `offset` in screen memory as written, and the
// same bytes of every other bank: a box's lines lie in all four banks at
// nearly the same place in each, and a few bytes more to compare cost less
// than working out each bank's own.
constexpr unsigned kChunksPerBank = static_cast<unsigned>(kGraphicsBankBytes) / kScreenChunkBytes;
static_assert(kChunksPerBank * kGraphicsBanks == kScreenChunks && kChunksPerBank == 16,
              "a bank's chunks are 16 bits, repeated for each bank by one multiplication");
constexpr uint64_t kEveryBank = 0x0001000100010001ULL;

inline void mark_in_every_bank(unsigned offset, unsigned bytes) {
    if (!detail::g_screen_watched) return;
    const unsigned at = offset % static_cast<unsigned>(kGraphicsBankBytes);
    const unsigned first = at / kScreenChunkBytes, last = (at + bytes - 1) / kScreenChunkBytes;
    detail::g_screen_written |= ((uint64_t{2} << last) - (uint64_t{1} << first)) * kEveryBank;
}

// The same for a box no longer than a chunk from `offset` in each bank,
// by a look-up: it lies in the chunk of `offset` and maybe the next. Four
// instructions, for the boxes drawn most (a key moving the cursor draws two).
inline constexpr auto kTwoChunksInEveryBank = [] {
    std::array<uint64_t, kChunksPerBank> marks{};
    for (unsigned c = 0; c < kChunksPerBank; ++c) marks[c] = ((uint64_t{3} << c) & 0xFFFF) * kEveryBank;
    return marks;
}();

inline void mark_short_box_written(unsigned offset) {
    if (!detail::g_screen_watched) return;
    detail::g_screen_written |=
        kTwoChunksInEveryBank[offset % static_cast<unsigned>(kGraphicsBankBytes) / kScreenChunkBytes];
}

// Bytes first_byte to last_byte of lines y1 to y2 (0 <= y1 <= y2 <
// kGraphicsHeight), as written.
inline void mark_lines_written(int y1, int y2, int first_byte, int last_byte) {
    constexpr auto kBank = static_cast<unsigned>(kGraphicsBankBytes);
    const unsigned top = kLineStart[static_cast<std::size_t>(y1)] % kBank;
    const unsigned bottom = kLineStart[static_cast<std::size_t>(y2)] % kBank;
    mark_in_every_bank(top + static_cast<unsigned>(first_byte),
                       bottom - top + static_cast<unsigned>(last_byte - first_byte) + 1);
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
