// The program's own font for character codes 128 to 255.
#pragma once

#include <cstdint>

namespace editor {

// Eight bytes per code from 128, one per pixel row, top row first; bit 7 is
// the leftmost pixel. Not const: the program hands its address to the video
// BIOS as the font for the upper half of the character set.
extern uint8_t MOS000[1024];

}  // namespace editor
