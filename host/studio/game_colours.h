// The game colours view: the editing screen's grid cells, its actual-size
// preview and its 16 swatches drawn over in the sprite palette's colours, as
// a layer laid over the display by each face (never into screen memory, so
// never into a screenshot). The PC's texts, grid lines and cursor keep the
// PC's colours: only a pixel that shows a cell's, a preview pixel's or a
// swatch's own colour number is drawn over.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/render.h"
#include "platform/display.h"

namespace host::studio {

// The layer over a 320 x 200 display whose pixels are `display` (colour
// numbers, as render_display_indexed gives them): RGBA, clear everywhere but
// on the pixels drawn over, which are opaque in `colours`. Empty when the
// display is not the graphics screen's size.
void game_colours_layer(const IndexedImage& display, const platform::Colours& colours, std::vector<uint8_t>& rgba);

}  // namespace host::studio
