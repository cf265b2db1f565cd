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

// A place the pointer is on: a grid cell, a swatch, or a cell of the studio's
// tiled preview, which shows the picture three times across and down.
struct Place {
    enum class Kind { Nothing, Cell, Swatch, Tile };
    Kind kind = Kind::Nothing;
    Cell cell{};     // when kind is Cell; for Tile, the preview's cell, column and row from 1
    int swatch = 0;  // colour number 0 to 15, when kind is Swatch
};

// The pixel (x, y) of the tiled preview's picture, one pixel a cell: the
// preview's cell (x + 1, y + 1); nothing for a pixel left of or above it.
Place tile_place(int x, int y);
// The grid cell that a cell of the tiled preview shows: its column and row
// modulo 16, so that a stroke across a tile's edge goes on at the other edge.
Cell tiled_cell(Cell tile);

// What the pixel (x, y) of the graphics display shows: a cell (its square,
// the grid lines included, a line going to the cell right or below it), a
// swatch (its filled square or its label character), or nothing.
Place place_at(int x, int y);

}  // namespace host::desk
