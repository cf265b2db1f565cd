// The drawing tools: the picture each wants, and the keys that paint it.
#include "host/desk/tools.h"

#include <algorithm>
#include <array>
#include <limits>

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

// The cells must lie on the grid, as at() checks no bounds. A cell given twice does no harm.
Picture painted(const Picture& now, const std::vector<Cell>& cells, int colour) {
    Picture out = now;
    for (Cell c : cells) out.at(c) = static_cast<uint8_t>(colour);
    return out;
}

// The box the picture changes act on: the selection, or all of it.
Box working_box(const ToolState& state) { return state.selection.value_or(Box::whole()); }

// The box needs its first corner at the top left, as Box::of makes it; with the corners the other
// way round the loops would clear nothing.
Picture cleared(const Picture& now, Box box) {
    Picture out = now;
    for (int j = box.first.j; j <= box.last.j; ++j)
        for (int i = box.first.i; i <= box.last.i; ++i) out.at({i, j}) = 0;
    return out;
}

}  // namespace

// Rests on the order of Action: Fill and all after it count as tools, so an action that is none
// must be declared before Fill.
bool is_tool(Action action) { return action >= Action::Fill; }

Picture shown_picture() {
    Picture p;
    for (int j = 1; j <= kGridCells; ++j)
        for (int i = 1; i <= kGridCells; ++i) p.at({i, j}) = static_cast<uint8_t>(cell_colour({i, j}));
    return p;
}

// `now` is only read; a new picture comes back in the outcome. The modes, the selection and the
// clip change in `state` at once, and an outcome with neither picture nor refusal means that this
// was all there was to do.
ToolOutcome apply_tool(const Input& in, const Picture& now, int brush, ToolState& state) {
    auto shape = [&](std::vector<Cell> cells) {
        return ToolOutcome{painted(now, mirrored(cells, state.mirror), brush)};
    };
    switch (in.action) {
        // Goes past shape(), so a fill is not mirrored whatever the mode.
        case Action::Fill: return {painted(now, fill_cells(now, in.from), brush)};
        case Action::Line: return shape(line_cells(in.from, in.to));
        case Action::Rect: return shape(rect_cells(in.from, in.to, false));
        case Action::FilledRect: return shape(rect_cells(in.from, in.to, true));
        case Action::Ellipse: return shape(ellipse_cells(in.from, in.to, false));
        case Action::FilledEllipse: return shape(ellipse_cells(in.from, in.to, true));
        // The variant is the mode to set, not a step: ToolPointer::key has already counted on from
        // the old one.
        case Action::Mirror: state.mirror = static_cast<Mirror>(in.variant); return {};
        case Action::Turn: {
            std::optional<Picture> out = turned(now, working_box(state), static_cast<Turn>(in.variant));
            if (!out) return {std::nullopt, kRotationWantsSquare};
            return {out};
        }
        case Action::Replace: return {replaced(now, working_box(state), in.colour, in.other)};
        case Action::Select: state.selection = Box::of(in.from, in.to); return {};
        case Action::SelectAll: state.selection = Box::whole(); return {};
        case Action::SelectNone: state.selection.reset(); return {};
        case Action::Copy:
        case Action::Cut: {
            // Stored before a cut clears the box, and taken from `now`, which the clearing leaves
            // alone, so the clip keeps the old colours.
            state.clip = copied(now, working_box(state));
            ToolOutcome out;
            out.copied = clip_text(state.clip);
            if (in.action == Action::Cut) out.picture = cleared(now, working_box(state));
            return out;
        }
        case Action::Paste:
        case Action::PasteTransparent:
            if (state.clip.empty()) return {std::nullopt, kNothingCopied};
            // -1 is no cell's colour, so a plain paste leaves nothing out.
            return {pasted(now, state.clip, in.from, in.action == Action::PasteTransparent ? in.colour : -1)};
        case Action::Clip:
            // The clip is replaced only once the text has been read, so a clipboard of other text
            // leaves the earlier clip ready to paste.
            if (std::optional<Clip> clip = clip_from_text(in.text())) {
                state.clip = *clip;
                return {};
            }
            return {std::nullopt, kClipboardNotCells};
        default: return {};
    }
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
