// The driver binding: each procedure loads the registers and raises the video interrupt.
#include "gfxservice/dizerero.h"

#include "platform/gfxdriver.h"
#include "platform/interrupts.h"
#include "platform/registers.h"

namespace gfxservice {
namespace {

using platform::Registers;

using namespace platform::gfxdriver;

// Turns each drawing call into a set of registers and one interrupt, with call() as the single way
// to the driver. The helpers box() and at() fill the registers that several functions share, and a
// procedure then adds or replaces its own before calling. Signed arguments go through w(), which
// keeps the bit pattern, so -1 travels as 0xFFFF.
uint16_t w(int16_t v) { return static_cast<uint16_t>(v); }

// Raises the interrupt for driver function `fn` and gives back AX.
uint16_t call(Function fn, Registers r) {
    // The group number lands in AH above the function number, replacing any AX the caller set.
    r.ax = static_cast<uint16_t>(kDriverGroup << 8 | fn);
    platform::INTR(platform::kVideoInterrupt, r);
    return r.ax;
}

Registers box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t clr) {
    Registers r;
    r.bx = w(x1);
    r.cx = w(y1);
    r.si = w(x2);
    r.di = w(y2);
    r.dx = w(clr);
    return r;
}

// A single position travels in SI and DI, where box() puts its second corner, and not in BX and
// CX.
Registers at(int16_t x, int16_t y) {
    Registers r;
    r.si = w(x);
    r.di = w(y);
    return r;
}

}  // namespace

uint16_t GRAPHICSPRESENT(int16_t ACTION) {
    Registers r;
    r.bx = w(ACTION);
    return call(kModeControl, r);
}

// Makes the same driver call as GRAPHICSPRESENT but drops the AX that comes back.
void GRAFACTION(int16_t ACTION) {
    Registers r;
    r.bx = w(ACTION);
    call(kModeControl, r);
}

void SETCOLOR(int16_t COLORVAL, int16_t PENTYPE) {
    Registers r;
    r.cx = w(COLORVAL);
    r.bx = w(PENTYPE);
    call(kSetColor, r);
}

void POINT(int16_t XLOC, int16_t YLOC) { call(kPoint, at(XLOC, YLOC)); }
uint16_t PGETCOLOR(int16_t XLOC, int16_t YLOC) { return call(kGetColor, at(XLOC, YLOC)); }
void MOVETO(int16_t XLOC, int16_t YLOC) { call(kMoveTo, at(XLOC, YLOC)); }

void LINE(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) { call(kLine, box(X1, Y1, X2, Y2, 0)); }

void DRAWBOX(int16_t XUPRLEFT, int16_t YUPRLEFT, int16_t XLWRRIGHT, int16_t YLWRRIGHT, int16_t CLR) {
    call(kDrawBox, box(XUPRLEFT, YUPRLEFT, XLWRRIGHT, YLWRRIGHT, CLR));
}

void FILLBOX(int16_t XUPRLEFT, int16_t YUPRLEFT, int16_t XLWRRIGHT, int16_t YLWRRIGHT, int16_t CLR) {
    call(kFillBox, box(XUPRLEFT, YUPRLEFT, XLWRRIGHT, YLWRRIGHT, CLR));
}

void SETPALETTE(int16_t PALNUM, int16_t CLRVAL) {
    Registers r;
    r.bx = w(PALNUM);
    r.cx = w(CLRVAL);
    call(kSetPalette, r);
}

void PALETTEUSING(uint16_t PALSEG, uint16_t PALOFS) {
    Registers r;
    r.ds = PALSEG;
    r.dx = PALOFS;
    call(kPaletteUsing, r);
}

void RESETPALETTE() { call(kResetPalette, Registers{}); }

void GET(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, uint16_t PICSEG, uint16_t PICOFS) {
    Registers r = box(X1, Y1, X2, Y2, 0);
    // The address must be set after box(), which has put its colour argument in DX; the picture's
    // offset replaces that 0.
    r.ds = PICSEG;
    r.dx = PICOFS;
    call(kGet, r);
}

void PUT(int16_t X, int16_t Y, int16_t WAY, uint16_t PICSEG, uint16_t PICOFS) {
    Registers r = at(X, Y);
    r.bx = w(WAY);
    r.ds = PICSEG;
    r.dx = PICOFS;
    call(kPut, r);
}

}  // namespace gfxservice
