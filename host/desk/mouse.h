// The mouse as keystrokes: the ordinary PC keys that take the cursor to a
// cell and paint it, worked out from where the program's cursor is. Nothing
// here writes the program's state.
#pragma once

#include <vector>

#include "host/desk/geometry.h"
#include "platform/keyboard.h"

namespace host::desk {

using Keys = std::vector<platform::keyboard::Key>;

// Before any colour key has been typed, the brush paints colour 15.
constexpr int kFirstBrush = 15;

// The cell under the program's cursor (GRIDX, GRIDY).
Cell cursor_cell();

// The colour number of a cell: its preview pixel in screen memory.
int cell_colour(Cell cell);

// The key that paints colour 0 to 15 ("0" to "9", "A" to "F").
platform::keyboard::Key colour_key(int colour);
// The colour a key paints at the command loop, or -1 for other keys.
int colour_of_key(const platform::keyboard::Key& key);

// Appends the cursor keys of the shortest way from one cell to another: the
// columns first, then the rows, each the way round the grid's wrap-around
// that needs fewer keys (the way without wrapping on a tie).
void append_way(Cell from, Cell to, Keys& keys);

// The cells a straight stroke crosses from `from` to `to`, each next to the
// one before (no diagonal steps, so no cell is skipped), `from` excluded.
std::vector<Cell> line_walk(Cell from, Cell to);

}  // namespace host::desk
