// The brush as the studio shows it, the same in the window's panel and on
// the page: the brush's colour beside a colour bar of the 16 colours (a
// click on the bar picks the brush as a click on the program's swatch does),
// and a mark round the brush's swatch under the grid, which both draw over
// the display, never into screen memory.
#pragma once

#include <vector>

#include "platform/display.h"

namespace host::studio {

// Black or white, whichever contrasts more with `colour` (by the relative
// luminance of WCAG): the colour of the brush's key written on it.
platform::Rgb label_colour(const platform::Rgb& colour);

// The box of the display's pixels that the brush's mark lies in: a ring one
// pixel wide just outside swatch `brush`'s square, in the gaps beside it
// and the rows of background above and below it.
struct MarkBox {
    int x = 0, y = 0, w = 0, h = 0;
};
MarkBox brush_mark_box(int brush);

// A pixel of the mark, in the display's pixels: light and dark by turns
// round the ring, so that it shows on a background of any colour.
struct MarkPixel {
    int x = 0, y = 0;
    platform::Rgb colour{};
};
std::vector<MarkPixel> brush_mark(int brush);

}  // namespace host::studio
