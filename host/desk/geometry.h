// Where things are on the editing screen, for a pointer: a pixel of the
// 320 x 200 display is on a grid cell, on a colour swatch or its label, or on
// nothing the mouse acts on.
#pragma once

namespace host::desk {

constexpr int kGridCells = 16;  // cells in a row, and rows in the grid

// A grid cell: column i and row j, both from 1 to 16.
struct Cell {
    int i = 1, j = 1;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Place {
    enum class Kind { Nothing, Cell, Swatch };
    Kind kind = Kind::Nothing;
    Cell cell{};     // when kind is Cell
    int swatch = 0;  // colour number 0 to 15, when kind is Swatch
};

// What the pixel (x, y) of the graphics display shows: a cell (its square,
// the grid lines included, a line going to the cell right or below it), a
// swatch (its filled square or its label character), or nothing.
Place place_at(int x, int y);

}  // namespace host::desk
