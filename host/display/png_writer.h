// Writing PNG files: colour numbers as a 4-bit palette PNG (a screenshot of
// the 16-colour display, a converted sprite or sheet), and an RGB picture as
// an 8-bit RGB PNG (a screenshot of the window at its size). libpng writes
// them on the desktop, stb in the browser (which writes no palette PNG: the
// same pixels go out as RGB).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/display/render.h"
#include "platform/display.h"

namespace host {

constexpr int kNoTransparent = -1;

// Colour numbers to be written: palette entry k has the colour of number k.
struct ColourNumbers {
    int width = 0;
    int height = 0;
    const uint8_t* numbers = nullptr;  // width * height, one per byte, rows top first
    const platform::Colours* colours = nullptr;
    int transparent = kNoTransparent;  // the colour number marked transparent
    bool fast = false;                 // less compression, for a screenshot taken while the user waits
};

// The PNG's bytes into `out`; false with the reason.
bool encode_indexed_png(const ColourNumbers& picture, std::vector<uint8_t>& out, std::string& why);

// Writes the picture as an 8-bit RGB PNG; false with a reason on failure.
bool write_png(const std::string& path, const Image& image, std::string& error);
// The same into a stream already open, named `path` in the reason.
bool write_png(std::FILE* out, const std::string& path, const Image& image, std::string& error);

}  // namespace host
