// Reading PNG files into pixels: libpng reads them on the desktop, stb in the
// browser. A palette PNG whose entries are the colours of the colour numbers
// (as the PNGs written here are), or any palette PNG of at most 16 entries
// when asked, is read as its indexes; every other PNG as RGBA.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace host {

// The longest side a PNG read or written may have: libpng's own limit.
constexpr long long kPngMostSide = 1000000;

struct PngPixelReading {
    const std::array<platform::Rgb, platform::kColourCount>* colour_numbers = nullptr;  // the colours indexes must have
    bool by_index = false;          // any palette of at most 16 entries is read by its indexes
    std::size_t max_pixels = 0;     // a larger picture is refused before its pixels are read
    bool ignore_checksums = false;  // for fuzzing: wrong chunk checksums read as right
};

struct PngPixels {
    std::size_t width = 0;
    std::size_t height = 0;
    bool indexed = false;  // one index per pixel; otherwise four bytes, RGBA
    std::vector<uint8_t> pixels;
};

// What a PNG's header says, read from its first bytes without decoding
// anything: enough to judge a picture's size before any of it is read.
struct PngHeader {
    std::size_t width = 0;
    std::size_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
};

// False with the reason: "not a PNG", or "cannot read the PNG: ..." when the
// header is not where every PNG has it.
bool read_png_header(const std::vector<uint8_t>& bytes, PngHeader& out, std::string& why);

// Whether the header's size is within kPngMostSide and how.max_pixels; false
// with the reason, which gives the size. Both readers check this first.
bool png_header_allowed(const std::vector<uint8_t>& bytes, const PngPixelReading& how, std::string& why);

// False with the reason: "not a PNG", or "cannot read the PNG: ..." with the
// reader's own words.
bool read_png_pixels(const std::vector<uint8_t>& bytes, const PngPixelReading& how, PngPixels& out, std::string& why);

// Whether palette entry k has the colour of colour number k, for each entry.
bool entries_are_colour_numbers(const platform::Rgb* entries, int count,
                                const std::array<platform::Rgb, platform::kColourCount>& colours);

}  // namespace host
