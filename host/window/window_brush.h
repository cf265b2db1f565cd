// The brush's mark on the window: the ring round the brush's swatch
// (host/studio/brush.h), drawn on the window's surface over the display's
// picture, never into screen memory nor into an F12 screenshot.
#pragma once

#include "host/display/render.h"
#include "host/window/window_view.h"

struct SDL_Window;

namespace host {

// The display's pixels that the mark of `brush` lies in.
Area brush_mark_area(int brush);

// Whether drawing the display's pixels `drawn` paints over any of the mark's:
// the window keeps what it was shown, so a mark that was not painted over
// stays on it as it was.
bool covers_brush_mark(const Area& drawn, int brush);

// Draws the mark of `brush` over the display's picture, which the window
// shows in `shown` (output pixels), and sends those pixels to the screen.
void draw_brush_mark(SDL_Window* window, const Rect& shown, int brush);

}  // namespace host
