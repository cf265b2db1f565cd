// The pixel-perfect pencil's corners.
#include "host/desk/perfect_stroke.h"

#include <cstdlib>
#include <utility>

namespace host::desk {
namespace {

bool side_by_side(Cell a, Cell b) { return std::abs(a.i - b.i) + std::abs(a.j - b.j) == 1; }
bool corner_to_corner(Cell a, Cell b) { return std::abs(a.i - b.i) == 1 && std::abs(a.j - b.j) == 1; }

}  // namespace

std::optional<Cell> PerfectStroke::pass(Cell next) {
    std::optional<Cell> before = std::exchange(held_, next);
    if (!before) return std::nullopt;
    // The cell held back is an L's corner when the cells either side of it
    // meet corner to corner, each beside it.
    if (corner_to_corner(kept_, next) && side_by_side(kept_, *before) && side_by_side(*before, next))
        return std::nullopt;
    kept_ = *before;
    return before;
}

std::optional<Cell> PerfectStroke::finish() {
    std::optional<Cell> last = std::exchange(held_, std::nullopt);
    if (last) kept_ = *last;
    return last;
}

}  // namespace host::desk
