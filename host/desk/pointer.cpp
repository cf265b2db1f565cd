// The pointer's events as the desk's strokes, clicks, swatch picks and shapes.
#include "host/desk/pointer.h"

namespace host {

using desk::Action;
using desk::Place;

// The cell under the pointer is noted even when the press itself is then ignored, so `over_` stays
// current while a stroke or shape is held.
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
    // The tool is asked only about cells, and true from it means it took the press, so no pencil
    // stroke begins.
    if (place.kind != Place::Kind::Cell || tools_.press(place.cell, shift)) return step;
    stroke_ = {place.cell};
    step.inputs.push_back({Action::DragStart, {}, place.cell});
    return step;
}

PointerStep Pointer::move(const Place& place) {
    PointerStep step;
    // Leaving the grid clears `over_` but keeps the stroke: back on a cell, painting goes on with
    // a DragTo from the last cell held.
    if (place.kind == Place::Kind::Cell) over_ = place.cell;
    else over_.reset();
    if (place.kind != Place::Kind::Cell) return step;
    if (tools_.dragging()) {
        tools_.move(place.cell);
        return step;
    }
    if (stroke_.empty() || place.cell == stroke_.back()) return step;
    // With a limit of 4, the fifth cell gives DragEnd, DragStart on cell 4, then DragTo cell 5;
    // sharing cell 4 leaves no gap. `last` is copied first because end_stroke empties `stroke_`.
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

PointerStep Pointer::release() {
    PointerStep step;
    if (tools_.dragging()) {
        step.action = tools_.release();
        if (step.action) step.inputs.push_back(*step.action);
        return step;
    }
    if (!stroke_.empty()) end_stroke(step);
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

// The clear matters after the move: an empty `stroke_` is how the other methods know that no
// stroke is held.
void Pointer::end_stroke(PointerStep& step) {
    step.inputs.push_back({Action::DragEnd});
    step.strokes.push_back(std::move(stroke_));
    stroke_.clear();
}

}  // namespace host
