// The pointer on the editing screen, the same in the window and on the page:
// the main button, the secondary one and the pointer's moves, on the places
// the front end found under it, turned into the desk's inputs. A press of the
// main button on a cell paints it at once and a drag paints on as it goes, as
// in every paint program; a press that stays on its cell is a click. With a
// tool other than the pencil (or Shift, a line), the press starts the tool's
// shape and the release gives it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/desk/geometry.h"
#include "host/desk/input.h"
#include "host/desk/tool_pointer.h"

namespace host {

// What one pointer event gives.
struct PointerStep {
    // For the desk now, in this order.
    std::vector<desk::Input> inputs;
    // What a journal keeps of them, whole: an action complete in itself (a
    // swatch, a right-click, a tool's shape), or, as `strokes`, each stroke
    // that has ended as the cells it passed (one cell: a click).
    std::optional<desk::Input> action;
    std::vector<std::vector<desk::Cell>> strokes;

    bool empty() const { return inputs.empty(); }
};

class Pointer {
public:
    // A stroke longer than `most_cells` goes on as another from its last cell.
    explicit Pointer(std::size_t most_cells = desk::kMostDragCells) : most_cells_(most_cells) {}

    // The main button went down on `place`, with Shift or not.
    PointerStep press(const desk::Place& place, bool shift);
    // The pointer is now on `place`, with a button held or not.
    PointerStep move(const desk::Place& place);
    // The main button came up.
    PointerStep release();
    // The secondary button went down on `place`.
    PointerStep press_other(const desk::Place& place);

    // The cell under the pointer, when it is on the grid.
    std::optional<desk::Cell> over() const { return over_; }
    // The drawing tool of the main button, its shape under way and its keys.
    ToolPointer& tools() { return tools_; }
    const ToolPointer& tools() const { return tools_; }

private:
    void end_stroke(PointerStep& step);

    std::size_t most_cells_;
    ToolPointer tools_;
    std::vector<desk::Cell> stroke_;  // the cells the main button has painted since it went down
    std::optional<desk::Cell> over_;
};

}  // namespace host
