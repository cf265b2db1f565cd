// The pixel-perfect pencil's rule: a stroke leaves out the corner cell of
// every L it turns. Where a stroke steps sideways and then up or down (or
// the other way round), the cell of the turn makes an L with the cells
// before and after it; leaving it out gives a line one cell thick that
// steps corner to corner, as the pixel-perfect modes of other editors do.
// Whether a cell is such a corner is known only once the stroke has moved
// on, so the newest cell is held back until then.
#pragma once

#include <optional>

#include "host/desk/geometry.h"

namespace host::desk {

class PerfectStroke {
public:
    // A stroke that starts on `first`, which is painted at once (it is no
    // corner: nothing comes before it).
    explicit PerfectStroke(Cell first) : kept_(first) {}

    // The stroke moved on to `next`, a cell beside the one it was on: the
    // cell now known to stay in the stroke, if any.
    std::optional<Cell> pass(Cell next);
    // The cell held back, which the stroke paints once it knows.
    std::optional<Cell> held() const { return held_; }
    // The stroke ended: the cell held back stays in it.
    std::optional<Cell> finish();

private:
    Cell kept_;  // the last cell kept in the stroke
    std::optional<Cell> held_;
};

}  // namespace host::desk
