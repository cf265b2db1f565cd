// The brush's mark drawn on the window's surface.
#include "host/window/window_brush.h"

#include <SDL.h>

#include "host/studio/brush.h"
#include "host/window/window_updates.h"

namespace host {

// The overlap test and the screen update below both take the mark's bounds from here, in display
// pixels.
Area brush_mark_area(int brush) {
    studio::MarkBox b = studio::brush_mark_box(brush);
    return {b.x, b.y, b.w, b.h};
}

bool covers_brush_mark(const Area& drawn, int brush) {
    const Area m = brush_mark_area(brush);
    // Edges that only touch do not overlap: an area with x 0 and w 10 misses a mark starting at x
    // 10, since 10 < 10 fails. An area of no width inside the mark would pass the comparisons,
    // hence the empty test.
    return !drawn.empty() && drawn.x < m.x + m.w && m.x < drawn.x + drawn.w && drawn.y < m.y + m.h &&
           m.y < drawn.y + drawn.h;
}

void draw_brush_mark(SDL_Window* window, const Rect& shown, int brush) {
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (screen == nullptr || shown.w <= 0 || shown.h <= 0) return;
    // Each of the mark's pixels covers the output pixels that show its display pixel.
    for (const studio::MarkPixel& p : studio::brush_mark(brush)) {
        Rect o = output_rect(shown, platform::kGraphicsWidth, platform::kGraphicsHeight, {p.x, p.y, 1, 1});
        SDL_Rect r{o.x, o.y, o.w, o.h};
        SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, p.colour.r, p.colour.g, p.colour.b));
    }
    // The fills changed only the surface, so the mark's whole box is handed on once, after the
    // last pixel.
    Rect o = output_rect(shown, platform::kGraphicsWidth, platform::kGraphicsHeight, brush_mark_area(brush));
    SDL_Rect all{o.x, o.y, o.w, o.h};
    update_window_part(window, all);
}

}  // namespace host
