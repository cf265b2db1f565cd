// Pictures as the converter holds them: colour numbers 0 to 15, rows top to
// bottom, one byte per pixel; a sprite is the editor's 16 x 16.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace host::convert {

constexpr int kSpriteSide = 16;
constexpr int kColours = platform::kColourCount;

struct Sprite {
    std::array<uint8_t, kSpriteSide * kSpriteSide> pixels{};
    uint8_t at(int x, int y) const { return pixels[y * kSpriteSide + x]; }
    uint8_t& at(int x, int y) { return pixels[y * kSpriteSide + x]; }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height colour numbers
    Picture() = default;
    Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Each pixel as a scale x scale block.
Picture enlarge(const Picture& p, int scale);

Picture picture_of(const Sprite& s);

// Whether every pixel has the same colour number.
bool one_colour(const Sprite& s);

}  // namespace host::convert
