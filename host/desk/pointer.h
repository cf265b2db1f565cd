// The pointer on the editing screen, the same in the window and on the page:
// the main button, the secondary one and the pointer's moves, on the places
// the front end found under it, turned into the desk's inputs. A press of the
// main button on a cell paints it at once and a drag paints on as it goes, as
// in every paint program; a press that stays on its cell is a click. With a
// tool other than the pencils (or Shift, a line), the press starts the tool's
// shape and the release gives it. The pixel-perfect pencil's strokes leave
// out the corner cell of every L they turn (perfect_stroke.h), and a stroke
// on the studio's tiled preview paints the grid cell each of its cells shows;
// both paint just the cells they give, none between.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/desk/geometry.h"
#include "host/desk/input.h"
#include "host/desk/perfect_stroke.h"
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
    // Each stroke that has ended which painted just its cells, none between
    // (the pixel-perfect pencil's, or one on the tiled preview): its grid
    // cells in the order painted, as <Paint> keeps them (one cell: a click).
    std::vector<std::vector<desk::Cell>> paints;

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
    // Whether the main button is held in a stroke on the tiled preview.
    bool on_tiles() const { return exact_ && on_tiles_; }

    // What to draw over the display: the tool's preview (tool_pointer.h),
    // and the cell a pixel-perfect stroke holds back until it knows whether
    // it is a corner, in the brush colour with its mirror images.
    ToolPreview preview(int brush, const desk::ToolState& desk) const;

private:
    void end_stroke(PointerStep& step);
    void start_exact(desk::Cell at, bool on_tiles, PointerStep& step);
    void paint_exact(desk::Cell at, PointerStep& step);
    desk::Cell grid_cell(desk::Cell at) const { return on_tiles_ ? desk::tiled_cell(at) : at; }

    std::size_t most_cells_;
    ToolPointer tools_;
    // The cells the main button has painted since it went down: for a walked
    // stroke the cells the pointer was seen on; for an exact one the grid
    // cells painted.
    std::vector<desk::Cell> stroke_;
    bool exact_ = false;                          // the stroke paints just its cells (paints, not strokes)
    bool on_tiles_ = false;                       // an exact stroke's cells are the tiled preview's
    desk::Cell at_{};                             // an exact stroke's last cell, the tiled preview's when on_tiles_
    std::optional<desk::PerfectStroke> perfect_;  // a pixel-perfect stroke's corners
    std::optional<desk::Cell> over_;
};

}  // namespace host
