// Enlarging pictures of colour numbers and telling one-colour sprites.
#include "host/convert/picture.h"

#include <algorithm>

namespace host::convert {

Picture enlarge(const Picture& p, int scale) {
    if (scale == 1) return p;
    Picture out(p.width * scale, p.height * scale);
    for (int y = 0; y < out.height; ++y) {
        // Dividing the output row by scale gives the source row: at scale 3, output rows 3 to 5
        // all read source row 1. Columns work the same way below.
        const uint8_t* src = &p.pixels[static_cast<std::size_t>(y / scale) * p.width];
        uint8_t* dst = &out.pixels[static_cast<std::size_t>(y) * out.width];
        for (int x = 0; x < out.width; ++x) dst[x] = src[x / scale];
    }
    return out;
}

Picture picture_of(const Sprite& s) {
    Picture p(kSpriteSide, kSpriteSide);
    // Both sides store 16 x 16 pixels row by row, so one straight copy keeps every position.
    std::copy(s.pixels.begin(), s.pixels.end(), p.pixels.begin());
    return p;
}

bool one_colour(const Sprite& s) {
    return std::all_of(s.pixels.begin(), s.pixels.end(), [&](uint8_t c) { return c == s.pixels[0]; });
}

}  // namespace host::convert
