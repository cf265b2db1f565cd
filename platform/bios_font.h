// The stand-in video BIOS's own font for character codes 0 to 127.
#pragma once

#include <cstdint>

namespace platform {

// Eight bytes per code, one per pixel row, top row first; bit 7 is the
// leftmost pixel.
extern const uint8_t kBiosFont[128 * 8];

}  // namespace platform
