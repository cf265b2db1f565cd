// Animated GIFs: the frames in order, all with the one 16-colour palette
// whose index is the colour number. giflib writes them on the desktop; the
// page has a small writer of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/picture.h"

namespace host::convert {

struct GifTiming {
    std::vector<int> delays_cs;  // each frame's time in hundredths of a second, by its place
    int plays = 0;               // how many times it plays, 0 for ever
    int transparent = -1;        // the transparent colour number, or none below 0
};

// Frames of one size; false with the writer's reason.
bool encode_gif(const std::vector<Picture>& frames, const Palette& palette, const GifTiming& timing,
                std::vector<uint8_t>& out, std::string& why);

}  // namespace host::convert
