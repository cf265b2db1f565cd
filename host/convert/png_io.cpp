// A PNG's pixels as colour numbers: by index when its palette is the colour
// numbers', by matching colours otherwise.
#include "host/convert/png_io.h"

#include <cstdio>
#include <unordered_set>

#include "host/display/png_reader.h"

namespace host::convert {
namespace {

std::string position(std::size_t x, std::size_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string colour_text(const uint8_t* rgba) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
    return text;
}

// Red, green and blue in the low 24 bits; alpha is left out, so colours compare equal whatever
// their opacity.
uint32_t packed(const uint8_t* rgba) { return uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2]; }

// Used only to word an error. It stops at the 17th distinct colour, and fully transparent pixels
// do not count, as they need no palette entry.
bool more_than_16_colours(const PngPixels& job) {
    std::unordered_set<uint32_t> seen;
    for (std::size_t k = 0; k < job.pixels.size() && seen.size() <= kColours; k += 4)
        if (job.pixels[k + 3] != 0) seen.insert(packed(&job.pixels[k]));
    return seen.size() > kColours;
}

bool match_colours(const PngPixels& job, const PngReading& how, Picture& out, std::string& why) {
    // Laid out like the result of packed, so that one integer comparison tests all three channels.
    uint32_t wanted[kColours];
    for (int k = 0; k < kColours; ++k)
        wanted[k] = uint32_t{how.palette[k].r} << 16 | how.palette[k].g << 8 | how.palette[k].b;
    // The number given to pixels with alpha 0. Pixels that are only partly transparent are matched
    // by their colour like opaque ones.
    uint8_t clear = static_cast<uint8_t>(how.transparent == kNoTransparent ? 0 : how.transparent);
    // Remembers the previous colour so that a run of equal pixels is looked up once. The starting
    // value has its top byte set, which packed never produces, so the first visible pixel is
    // always looked up.
    uint32_t last = 0xFFFFFFFF;
    uint8_t last_colour = 0;
    for (std::size_t i = 0; i < job.width * job.height; ++i) {
        const uint8_t* px = &job.pixels[4 * i];
        if (px[3] == 0) {
            out.pixels[i] = clear;
            continue;
        }
        uint32_t c = packed(px);
        if (c != last) {
            int found = -1;
            // Stops at the first match: when the palette holds a colour twice, the lower number is
            // taken.
            for (int k = 0; k < kColours && found < 0; ++k)
                if (wanted[k] == c) found = k;
            // Tried only after the exact search failed, so exact colours keep their number with
            // --nearest too.
            if (found < 0 && how.nearest) found = nearest_colour(how.palette, px[0], px[1], px[2]);
            if (found < 0) {
                // The index is turned back into a position: in a picture 16 wide, i = 35 is
                // reported as (3, 2).
                why = (more_than_16_colours(job) ? "more than 16 colours; " : "") + std::string("pixel ") +
                      position(i % job.width, i / job.width) + " has colour " + colour_text(px) +
                      ", which is not in the palette (--nearest takes the nearest)";
                return false;
            }
            last = c;
            last_colour = static_cast<uint8_t>(found);
        }
        out.pixels[i] = last_colour;
    }
    return true;
}

}  // namespace

bool png_can_hold(long long width, long long height, std::string& why) {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    // The sides are checked first, so the product below is formed only from sides within
    // kMostSide.
    if (width > kMostSide || height > kMostSide)
        why = "too large: " + size + "; a side is at most " + std::to_string(kMostSide) + " pixels";
    else if (static_cast<unsigned long long>(width * height) > kMostPixels)
        why = "too large: " + size + " is more than the " + std::to_string(kMostPixels) + " pixels a picture may have";
    else return true;
    return false;
}

int nearest_colour(const Palette& palette, uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    // Negative means no candidate yet, so colour 0 is always taken first.
    long best_distance = -1;
    for (int k = 0; k < kColours; ++k) {
        long dr = r - palette[k].r, dg = g - palette[k].g, db = b - palette[k].b;
        long d = dr * dr + dg * dg + db * db;
        // Strictly less, so a tie goes to the lower number: (10, 10, 10) is 300 from both (0, 0,
        // 0) and (20, 20, 20), and the earlier of the two wins.
        if (best_distance < 0 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

bool encode_png(const Picture& p, const Palette& palette, int transparent, std::vector<uint8_t>& out,
                std::string& why) {
    // Holds pointers to the pixels and the palette, not copies, so both must stay alive until the
    // encoding is done.
    ColourNumbers numbers{p.width, p.height, p.pixels.data(), &palette};
    numbers.transparent = transparent;
    return encode_indexed_png(numbers, out, why);
}

bool decode_png(const std::vector<uint8_t>& bytes, const PngReading& how, Picture& out, std::string& why) {
    PngPixelReading reading{&how.palette, how.by_index, how.max_pixels, how.ignore_checksums};
    PngPixels job;
    if (!read_png_pixels(bytes, reading, job, why)) return false;
    // Sized before either path below, since both write into existing pixels by index.
    out = Picture(static_cast<int>(job.width), static_cast<int>(job.height));
    // Pixels that are not indexed come as four bytes each and are matched by colour; indexed ones
    // come as one byte each and are copied below.
    if (!job.indexed) return match_colours(job, how, out, why);
    for (std::size_t i = 0; i < job.pixels.size(); ++i) {
        // Refused because a Picture holds only colour numbers 0 to 15, and a larger one would
        // index past the palette later.
        if (job.pixels[i] >= kColours) {
            why = "pixel " + position(i % job.width, i / job.width) + " has index " + std::to_string(job.pixels[i]) +
                  ", beyond the 16 colours";
            return false;
        }
        out.pixels[i] = job.pixels[i];
    }
    return true;
}

}  // namespace host::convert
