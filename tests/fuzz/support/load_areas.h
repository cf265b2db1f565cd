// Where a load may change the editing screen: the grid's cell interiors, the
// message area, and the picture itself, which for the .GRA and .GFX loads is
// any picture whose header and rows fit in the 140-byte file, drawn from the
// preview's top left.
#pragma once

namespace fuzz {

enum class Load { gra, gfx, asc };

bool in_message_area(int x, int y);
bool in_grid_interior(int x, int y);
bool in_preview(int x, int y);
// Reached by some picture of at most 136 bytes of rows, two pixels a byte,
// drawn with its top left on the preview's.
bool in_picture_reach(int x, int y);

bool may_change(Load load, int x, int y);

}  // namespace fuzz
