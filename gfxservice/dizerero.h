// The binding to the resident graphics driver: one procedure per operation,
// each loading the registers and raising the video interrupt with AH = EEh.
#pragma once

#include <cstdint>

#include "platform/gfxdriver.h"

namespace gfxservice {

// What GRAPHICSPRESENT(0) gives when the driver is resident.
constexpr uint16_t kDriverPresent = platform::gfxdriver::kPresentAnswer;

uint16_t GRAPHICSPRESENT(int16_t ACTION);
void GRAFACTION(int16_t ACTION);  // 2: 320 x 200 in 16 colours; 3: 80 x 25 text
void SETCOLOR(int16_t COLORVAL, int16_t PENTYPE);
void POINT(int16_t XLOC, int16_t YLOC);
uint16_t PGETCOLOR(int16_t XLOC, int16_t YLOC);
void MOVETO(int16_t XLOC, int16_t YLOC);
void LINE(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void DRAWBOX(int16_t XUPRLEFT, int16_t YUPRLEFT, int16_t XLWRRIGHT, int16_t YLWRRIGHT, int16_t CLR);
void FILLBOX(int16_t XUPRLEFT, int16_t YUPRLEFT, int16_t XLWRRIGHT, int16_t YLWRRIGHT, int16_t CLR);
void SETPALETTE(int16_t PALNUM, int16_t CLRVAL);
void PALETTEUSING(uint16_t PALSEG, uint16_t PALOFS);
void RESETPALETTE();
void GET(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, uint16_t PICSEG, uint16_t PICOFS);
void PUT(int16_t X, int16_t Y, int16_t WAY, uint16_t PICSEG, uint16_t PICOFS);

}  // namespace gfxservice
