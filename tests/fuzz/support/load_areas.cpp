// The model of the screen areas a load may draw on.
#include "support/load_areas.h"

#include "editor/screen/grid.h"
#include "platform/display.h"
#include "platform/video_bios.h"

namespace fuzz {

namespace {

constexpr int kMessageFirstColumn = 60, kMessageLastColumn = 69;  // console text positions, from 1
constexpr int kMessageFirstRow = 23, kMessageLastRow = 24;
constexpr int kGlyph = 8;
constexpr int kCell = 10, kCells = 16;
// 136 bytes, or 272 pixels at two a byte.
constexpr int kRowBytes = 140 - 4;  // a file's bytes after the width and height

}  // namespace

bool in_message_area(int x, int y) {
    for (int row = kMessageFirstRow; row <= kMessageLastRow; ++row)
        for (int col = kMessageFirstColumn; col <= kMessageLastColumn; ++col) {
            // The positions above count from 1 and the cell functions from 0, hence the
            // subtractions.
            int x0 = platform::video_bios::cell_x(col - 1), y0 = platform::video_bios::cell_y(row - 1, col - 1);
            if (x >= x0 && x < x0 + kGlyph && y >= y0 && y < y0 + kGlyph) return true;
        }
    return false;
}

bool in_grid_interior(int x, int y) {
    // Grid lines lie on multiples of 10, so cell 1 is pixels 11 to 19 and cell 16 is 161 to 169;
    // strip 0 belongs to no cell.
    int i = x / kCell, j = y / kCell;
    return i >= 1 && i <= kCells && j >= 1 && j <= kCells && x % kCell != 0 && y % kCell != 0;
}

bool in_preview(int x, int y) {
    return x >= editor::kPreviewLeft && x <= editor::kPreviewRight && y >= editor::kPreviewTop &&
           y <= editor::kPreviewBottom;
}

bool in_picture_reach(int x, int y) {
    int dx = x - editor::kPreviewLeft, dy = y - editor::kPreviewTop;
    if (dx < 0 || dy < 0 || x >= platform::kGraphicsWidth || y >= platform::kGraphicsHeight) return false;
    // Tests the smallest picture that covers the pixel, each row rounded up to whole bytes. With
    // dx = 15 a row takes 8 bytes, so dy = 16 is reached (17 * 8 = 136) and dy = 17 is not (144).
    return (dy + 1) * ((dx + 2) / 2) <= kRowBytes;  // dy + 1 rows of dx + 1 pixels
}

bool may_change(Load load, int x, int y) {
    if (in_message_area(x, y) || in_grid_interior(x, y)) return true;
    return load == Load::asc ? in_preview(x, y) : in_picture_reach(x, y);
}

}  // namespace fuzz
