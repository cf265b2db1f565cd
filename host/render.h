// Turns the display into an RGB picture at its native resolution: 320 x 200
// in the graphics mode, 640 x 200 (80 x 25 cells of 8 x 8) in the text mode.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace host {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top first
};

// The same picture as colour numbers: each pixel is the colour number it
// shows (0 to 15), and `colours` gives the colour each number shows now.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> index;  // width * height bytes, rows top first
    std::array<platform::Rgb, 16> colours{};
};

void render_display(Image& out);
void render_display_indexed(IndexedImage& out);

}  // namespace host
