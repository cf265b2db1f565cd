// PNG in and out: written by the display's writer as an indexed PNG of 4
// bits per pixel whose index is the colour number; read by the display's reader
// from any PNG, by index when its at most 16 palette entries are the colours of
// those colour numbers (as the PNGs written here are) and by matching colours
// against the palette otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/picture.h"
#include "host/display/png_reader.h"
#include "host/display/png_writer.h"

namespace host::convert {

using host::kNoTransparent;
using host::PngHeader;
using host::read_png_header;

// The largest picture read or written: what a sheet may be is what a slice
// can read. A side is also held to libpng's own limit.
constexpr std::size_t kMostPixels = std::size_t{1} << 27;
constexpr long long kMostSide = host::kPngMostSide;
// The most of a PNG file that is read: more than the largest sheet takes.
constexpr std::size_t kMostPngBytes = std::size_t{128} << 20;

// Whether a picture of this size may be made; false with the limit it is over.
bool png_can_hold(long long width, long long height, std::string& why);

// transparent: the colour number marked transparent, or kNoTransparent.
bool encode_png(const Picture& p, const Palette& palette, int transparent, std::vector<uint8_t>& out, std::string& why);

struct PngReading {
    Palette palette{};
    bool nearest = false;              // an unmatched colour takes the nearest palette colour
    bool by_index = false;             // any PNG of at most 16 palette entries is read by its indexes
    int transparent = kNoTransparent;  // what a fully transparent pixel becomes (0 when none)
    std::size_t max_pixels = kMostPixels;
    // Chunks with wrong checksums read as if they were right: for fuzzing,
    // whose changed bytes would otherwise never get past the first check.
    bool ignore_checksums = false;
};

bool decode_png(const std::vector<uint8_t>& bytes, const PngReading& how, Picture& out, std::string& why);

// The palette colour nearest to (r, g, b) by squared RGB distance, the lowest
// colour number among equals.
int nearest_colour(const Palette& palette, uint8_t r, uint8_t g, uint8_t b);

}  // namespace host::convert
