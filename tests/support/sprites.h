// Helpers of the converter's tests: sprites, the keys that paint them in the
// editor, what the editor's preview shows, and PNG files of any kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/picture.h"

namespace testing_support {

using host::convert::Sprite;

Sprite random_sprite(unsigned seed);
Sprite filled_sprite(uint8_t colour);

// Keys that paint the sprite, cell by cell, from the cursor's starting cell.
std::string paint_keys(const Sprite& s);

// The editor's preview, after a run of the editor.
Sprite editor_preview();

// The colour numbers of a PNG the converter wrote, read with the machine's palette.
host::convert::Picture picture_of_png(const std::vector<uint8_t>& png);
Sprite sprite_of_png(const std::vector<uint8_t>& png);

// A PNG of any colour type, bit depth and interlace: `samples` holds each row
// of width * channels samples, 16-bit samples as two bytes, high first; for
// palette images, `palette` its RGB triples and `alpha` its tRNS entries.
struct PngLayout {
    int width = 16, height = 16;
    int colour_type = 0;  // a PNG_COLOR_TYPE_*
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> alpha;
    std::vector<uint8_t> samples;  // already packed when bit_depth < 8
};
std::vector<uint8_t> make_png(const PngLayout& layout);

// An 8-bit RGB PNG of the sprite in the machine's colours.
std::vector<uint8_t> rgb_png_of(const Sprite& s, const host::convert::Palette& palette);

// Runs `mosaiko convert` on these options and expects it to refuse them as a
// bad command line with this message.
void expect_convert_usage_error(const std::vector<std::string>& options, const std::string& message);

}  // namespace testing_support
