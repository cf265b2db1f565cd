// Turns the display into an RGB picture at its native resolution: 320 x 200
// in the graphics mode, 640 x 200 (80 x 25 cells of 8 x 8) in the text mode.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top first
};

void render_display(Image& out);

}  // namespace host
