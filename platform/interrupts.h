// The interrupt numbers of the machine: the one interrupt that is wired, and
// the vector that holds the upper half of the character font.
#pragma once

#include <cstdint>

#include "platform/registers.h"

namespace platform {

// Video services: the BIOS, with the graphics driver hooked in front of it.
constexpr uint8_t kVideoInterrupt = 0x10;

// Points at the glyphs of character codes 128 to 255 (0000:007Ch).
constexpr uint8_t kFontVector = 0x1F;

}  // namespace platform
