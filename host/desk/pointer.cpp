// The pointer's events as the desk's strokes, clicks, swatch picks and shapes.
#include "host/desk/pointer.h"

#include "host/desk/mouse.h"
#include "host/desk/tool_table.h"

namespace host {

using desk::Action;
using desk::Place;

// Tries each kind of place in turn, and the first that takes the press ends it. An empty step
// means nothing for the desk yet, as when a tool starts a shape that only release() will give.
PointerStep Pointer::press(const Place& place, bool shift) {
    PointerStep step;
    if (place.kind == Place::Kind::Cell) over_ = place.cell;
    // A second press while one is held (another button's, or a lost release)
    // does not start another.
    if (!stroke_.empty() || tools_.dragging()) return step;
    if (place.kind == Place::Kind::Swatch) {
        step.action = desk::Input{Action::Swatch, {}, {}, {}, place.swatch};
        step.inputs.push_back(*step.action);
        return step;
    }
    // The tiled preview takes the pencil's strokes, whatever the tool.
    if (place.kind == Place::Kind::Tile) {
        start_exact(place.cell, true, step);
        return step;
    }
    // The kind is tested first, so the tool is offered presses on grid cells only; when it takes
    // one, no stroke starts here.
    if (place.kind != Place::Kind::Cell || tools_.press(place.cell, shift)) return step;
    if (desk::tool_entry(tools_.tool()).drag == desk::ToolDrag::Perfect) {
        start_exact(place.cell, false, step);
        return step;
    }
    exact_ = false;
    stroke_ = {place.cell};
    step.inputs.push_back({Action::DragStart, {}, place.cell});
    return step;
}

void Pointer::start_exact(desk::Cell at, bool on_tiles, PointerStep& step) {
    // Both flags come before grid_cell(), which reads on_tiles_ to choose whether to map the cell.
    exact_ = true;
    on_tiles_ = on_tiles;
    at_ = at;
    perfect_.reset();
    if (desk::tool_entry(tools_.tool()).drag == desk::ToolDrag::Perfect) perfect_.emplace(at);
    stroke_ = {grid_cell(at)};
    step.inputs.push_back({Action::DragStart, {}, stroke_.back()});
}

PointerStep Pointer::move(const Place& place) {
    PointerStep step;
    if (place.kind == Place::Kind::Cell) over_ = place.cell;
    else over_.reset();
    if (exact_ && !stroke_.empty()) {
        // A stroke goes on only over the part it started on.
        if (place.kind != (on_tiles_ ? Place::Kind::Tile : Place::Kind::Cell) || place.cell == at_) return step;
        // line_walk leaves out at_, already dealt with, and gives cells side by side, as pass()
        // needs. From (0,0) to (1,1) it gives (1,0), then (1,1): a pixel-perfect stroke drops
        // (1,0) as a corner and holds (1,1) back.
        for (desk::Cell c : desk::line_walk(at_, place.cell)) {
            if (!perfect_) {
                paint_exact(c, step);
                continue;
            }
            if (std::optional<desk::Cell> kept = perfect_->pass(c)) paint_exact(*kept, step);
        }
        // Kept as the place gave it, not as a grid cell, so the next walk starts where the pointer
        // was on the tiles.
        at_ = place.cell;
        return step;
    }
    if (place.kind != Place::Kind::Cell) return step;
    if (tools_.dragging()) {
        tools_.move(place.cell);
        return step;
    }
    if (stroke_.empty() || place.cell == stroke_.back()) return step;
    // The stroke grows by one cell at a time, so equality catches the limit. At 1024 cells it
    // ends, and the next begins on its last cell, so that the following DragTo joins on without a
    // gap.
    if (stroke_.size() == most_cells_) {
        desk::Cell last = stroke_.back();
        end_stroke(step);
        stroke_ = {last};
        step.inputs.push_back({Action::DragStart, {}, last});
    }
    stroke_.push_back(place.cell);
    step.inputs.push_back({Action::DragTo, {}, {}, place.cell});
    return step;
}

// One more cell of an exact stroke, the preview's when it is on the tiles.
void Pointer::paint_exact(desk::Cell at, PointerStep& step) {
    if (stroke_.size() == most_cells_) {
        desk::Cell last = stroke_.back();
        end_stroke(step);
        stroke_ = {last};
        step.inputs.push_back({Action::DragStart, {}, last});
    }
    stroke_.push_back(grid_cell(at));
    step.inputs.push_back({Action::PaintTo, {}, {}, stroke_.back()});
}

PointerStep Pointer::release() {
    PointerStep step;
    if (tools_.dragging()) {
        step.action = tools_.release();
        if (step.action) step.inputs.push_back(*step.action);
        return step;
    }
    if (stroke_.empty()) return step;
    // The held cell must be painted before DragEnd closes the stroke. After a plain click nothing
    // is held, and the stroke stays one cell.
    if (perfect_)
        if (std::optional<desk::Cell> last = perfect_->finish()) paint_exact(*last, step);
    end_stroke(step);
    // Cleared only after end_stroke(), which reads it to choose between paints and strokes.
    exact_ = false;
    perfect_.reset();
    return step;
}

PointerStep Pointer::press_other(const Place& place) {
    PointerStep step;
    if (place.kind != Place::Kind::Cell) return step;
    over_ = place.cell;
    step.action = desk::Input{Action::RightClick, {}, place.cell};
    step.inputs.push_back(*step.action);
    return step;
}

ToolPreview Pointer::preview(int brush, const desk::ToolState& desk) const {
    ToolPreview p = tools_.preview(brush, desk);
    // The held cell has not been sent to the desk, so the picture lacks it until it is added here.
    if (perfect_ && !stroke_.empty())
        if (std::optional<desk::Cell> held = perfect_->held())
            for (desk::Cell c : desk::mirrored({grid_cell(*held)}, desk.mirror)) p.cells.push_back(c);
    return p;
}

void Pointer::end_stroke(PointerStep& step) {
    step.inputs.push_back({Action::DragEnd});
    (exact_ ? step.paints : step.strokes).push_back(std::move(stroke_));
    // A moved-from vector need not be empty, and an empty stroke_ is how the other methods know
    // that no stroke is under way.
    stroke_.clear();
}

}  // namespace host
