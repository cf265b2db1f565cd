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
    platform::Colours colours{};
};

// A rectangle of the display's pixels.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

void render_display(Image& out);
void render_display_indexed(IndexedImage& out);

// Renders only `area` into `out`, which holds a picture of the display in its
// present mode (from render_display); a picture of another size is made anew.
void render_display_area(Image& out, const Area& area);

}  // namespace host
