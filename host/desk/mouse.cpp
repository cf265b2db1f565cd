// The keys of a mouse action, from the program's cursor and the preview.
#include "host/desk/mouse.h"

#include <cstdlib>

#include "editor/screen/grid.h"
#include "host/keyboard/pc_keys.h"
#include "platform/display.h"
#include "platform/scancode.h"

namespace host::desk {
namespace {

using platform::keyboard::Key;
namespace scan = platform::scan;

constexpr int kColours = platform::kColourCount;

// The keys of `steps` moves along one axis: forward with `ahead`, back with
// `behind`, round the wrap when that is shorter.
void append_axis(int from, int to, Key ahead, Key behind, Keys& keys) {
    int forward = ((to - from) % kGridCells + kGridCells) % kGridCells;
    int backward = (kGridCells - forward) % kGridCells;
    bool go_ahead = forward < backward || (forward == backward && to > from);
    keys.insert(keys.end(), static_cast<std::size_t>(go_ahead ? forward : backward), go_ahead ? ahead : behind);
}

}  // namespace

Cell cursor_cell() { return {editor::GRIDX / editor::kCellSize, editor::GRIDY / editor::kCellSize}; }

int cell_colour(Cell cell) {
    return platform::get_pixel(editor::PREVIEWX(static_cast<int16_t>(cell.i)),
                               editor::PREVIEWY(static_cast<int16_t>(cell.j)));
}

Key colour_key(int colour) {
    return pc_keys::key_for_char(static_cast<unsigned char>(editor::kSwatchLabels[colour & (kColours - 1)]));
}

int colour_of_key(const Key& key) {
    unsigned char c = key.ch;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void append_way(Cell from, Cell to, Keys& keys) {
    append_axis(from.i, to.i, {0, scan::kRight}, {0, scan::kLeft}, keys);
    append_axis(from.j, to.j, {0, scan::kDown}, {0, scan::kUp}, keys);
}

// Walks the segment between the two cells' centres and takes every cell it
// enters; where it passes exactly through a corner it goes across first.
std::vector<Cell> line_walk(Cell from, Cell to) {
    std::vector<Cell> cells;
    int dx = std::abs(to.i - from.i), dy = std::abs(to.j - from.j);
    int sx = to.i > from.i ? 1 : -1, sy = to.j > from.j ? 1 : -1;
    Cell at = from;
    // Compare where the segment next crosses a column line (after (2a + 1) / 2dx
    // of its length) with a row line ((2b + 1) / 2dy), in integers.
    for (int a = 0, b = 0; a < dx || b < dy;) {
        long across = static_cast<long>(2 * a + 1) * dy, down = static_cast<long>(2 * b + 1) * dx;
        if (b == dy || (a < dx && across <= down)) {
            at.i += sx;
            ++a;
        } else {
            at.j += sy;
            ++b;
        }
        cells.push_back(at);
    }
    return cells;
}

}  // namespace host::desk
