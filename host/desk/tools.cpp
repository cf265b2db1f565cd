// The drawing tools: the picture each wants, and the keys that paint it.
#include "host/desk/tools.h"

#include <algorithm>
#include <limits>

#include "host/desk/tool_table.h"

namespace host::desk {
namespace {

// Cursor keys between two cells, the shorter way round the grid on each axis.
int axis_steps(int from, int to) {
    // The remainder takes the sign of to - from, so the grid's size is added and the remainder
    // taken again. On a grid of 16, from 15 to 2 gives -13, then 3: three keys forward, against 13
    // back.
    int forward = ((to - from) % kGridCells + kGridCells) % kGridCells;
    return std::min(forward, kGridCells - forward);
}
// A cursor key moves along one axis, so the two counts add up: on a grid of 16, (1, 1) to (16, 3)
// is 1 + 2 = 3 keys.
int steps_between(Cell a, Cell b) { return axis_steps(a.i, b.i) + axis_steps(a.j, b.j); }

}  // namespace

bool is_tool(Action action) { return action == Action::Tool || action == Action::Clip; }

Picture shown_picture() {
    Picture p;
    for (int j = 1; j <= kGridCells; ++j)
        for (int i = 1; i <= kGridCells; ++i) p.at({i, j}) = static_cast<uint8_t>(cell_colour({i, j}));
    return p;
}

ToolOutcome apply_tool(const Input& in, const Picture& now, int brush, ToolState& state) {
    if (in.action == Action::Clip) {
        if (std::optional<Clip> clip = clip_from_text(in.text())) {
            state.clip = *clip;
            return {};
        }
        return {std::nullopt, kClipboardNotCells};
    }
    if (in.action != Action::Tool) return {};
    const ToolEntry& entry = tool_entry(in.tool);
    if (!entry.act) return {};
    return entry.act({in, now, brush, state});
}

// Nearest first: from where the cursor is, the changed cell fewest cursor
// keys away (the first in reading order on a tie), until none is left.
void append_painting(const Picture& now, const Picture& target, Cell cursor, Keys& keys) {
    std::vector<Cell> left;
    for (int j = 1; j <= kGridCells; ++j)
        for (int i = 1; i <= kGridCells; ++i)
            if (now.at({i, j}) != target.at({i, j})) left.push_back({i, j});
    Cell at = cursor;
    // For example, on a grid of 16 with the cursor on (1, 1) and (3, 1) and (16, 1) to change:
    // (16, 1) is one key away round the edge and goes first, then (3, 1), three keys on.
    while (!left.empty()) {
        std::size_t best = 0;
        int best_steps = std::numeric_limits<int>::max();
        for (std::size_t k = 0; k < left.size(); ++k)
            if (int s = steps_between(at, left[k]); s < best_steps) {
                best_steps = s;
                best = k;
            }
        Cell next = left[best];
        // Erased in place rather than swapped with the last, since the tie rule needs the rest to
        // stay in reading order.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
        append_way(at, next, keys);
        keys.push_back(colour_key(target.at(next)));
        at = next;
    }
    // Back to the start, so the program's cursor stands where the user left it.
    append_way(at, cursor, keys);
}

void append_mirrored_paint(const std::vector<Cell>& cells, int colour, Mirror mode, Cell cursor, Keys& keys) {
    Cell at = cursor;
    for (Cell c : cells) {
        // The cell itself comes first and its images after it, each once; with the mirror off the
        // loop runs once.
        for (Cell m : mirrored({c}, mode)) {
            append_way(at, m, keys);
            keys.push_back(colour_key(colour));
            at = m;
        }
        // Back from the last image to the drawn cell, so that the way to the next one starts there
        // and the cursor ends on a cell of the stroke, not on an image.
        append_way(at, c, keys);
        at = c;
    }
}

}  // namespace host::desk
