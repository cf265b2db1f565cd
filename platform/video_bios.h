// The video BIOS's interrupt 10h services that the console uses.
#pragma once

#include "platform/registers.h"

namespace platform::video_bios {

enum Service : uint8_t {
    kSetCursor = 0x02,      // DH row, DL column (from 0)
    kGetCursor = 0x03,      // returns DH, DL
    kScrollUp = 0x06,       // AL lines (0 = all), BH fill attribute, CH/CL to DH/DL
    kWriteCharAttr = 0x09,  // AL character, BL attribute, CX count; cursor does not move
};

// Top-left pixel of the 8 x 8 cell of text column `col` and row `row` (from 0)
// on the graphics screen: the console keeps 80 columns while a graphics row
// holds 40 cells, so columns 41 to 80 fall half a cell lower on the left half.
constexpr int cell_x(int col) { return 8 * (col % 40); }
constexpr int cell_y(int row, int col) { return 8 * row + 4 * (col / 40); }

// The eight rows of the glyph for `code` as the BIOS finds it: codes 0 to 127
// from its own font, 128 to 255 from the table at interrupt vector 1Fh (blank
// when that vector does not point at 1024 readable bytes).
const uint8_t* glyph(uint8_t code);

// The BIOS's cursor (row and column from 0); the host's save states take it.
struct CursorState {
    int row = 0, col = 0;
};
CursorState& state();

void handle(Registers& regs);
void reset();

}  // namespace platform::video_bios
