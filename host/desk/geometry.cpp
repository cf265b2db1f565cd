// Pixels of the editing screen to grid cells and swatches.
#include "host/desk/geometry.h"

#include "editor/screen/grid.h"
#include "platform/video_bios.h"

namespace host::desk {
namespace {

constexpr int kGridFirst = editor::grid_line(1), kGridLast = editor::grid_line(kGridCells + 1);
constexpr int kGlyphSize = 8;

struct Box {
    int x1, y1, x2, y2;
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

Box swatch_box(int k) {
    return {editor::SWATCHLEFT(static_cast<int16_t>(k)), editor::kSwatchTop,
            editor::SWATCHRIGHT(static_cast<int16_t>(k)), editor::kSwatchBottom};
}

// The text cell of label k, as the BIOS places it on the graphics screen.
Box label_box(int k) {
    int col = editor::kSwatchLabelColumn - 1 + k, row = editor::kSwatchLabelRow - 1;
    int x = platform::video_bios::cell_x(col), y = platform::video_bios::cell_y(row, col);
    return {x, y, x + kGlyphSize - 1, y + kGlyphSize - 1};
}

int cell_index(int coord) {
    int n = coord / editor::kCellSize;
    return n > kGridCells ? kGridCells : n;  // the grid's last line closes cell 16
}

}  // namespace

Place tile_place(int x, int y) {
    if (x < 0 || y < 0) return {};
    return {Place::Kind::Tile, {x + 1, y + 1}, 0};
}

Cell tiled_cell(Cell tile) {
    auto wrap = [](int n) { return ((n - 1) % kGridCells + kGridCells) % kGridCells + 1; };
    return {wrap(tile.i), wrap(tile.j)};
}

Place place_at(int x, int y) {
    if (x >= kGridFirst && x <= kGridLast && y >= kGridFirst && y <= kGridLast)
        return {Place::Kind::Cell, {cell_index(x), cell_index(y)}, 0};
    for (int k = 0; k < kGridCells; ++k)
        if (swatch_box(k).holds(x, y) || label_box(k).holds(x, y)) return {Place::Kind::Swatch, {}, k};
    return {};
}

}  // namespace host::desk
