// Following the history's steps from its counts: a move keeps the count, a
// new step drops what could be redone and adds one, and a full history
// drops its oldest step as it adds one.
#include "host/studio/history_strip.h"

namespace host::studio {

void HistoryStrip::observe(std::size_t undo_steps, std::size_t redo_steps, const Sprite& picture) {
    const std::size_t total = undo_steps + redo_steps + 1;
    if (steps_.empty()) {
        steps_.assign(total, picture);  // steps from before the strip watched show the picture of now
    } else if (total == steps_.size() && undo_steps != current_) {
        steps_[undo_steps] = picture;
    } else if (total == steps_.size()) {
        if (steps_[undo_steps].pixels != picture.pixels && redo_steps == 0 && undo_steps > 0) {
            steps_.erase(steps_.begin());
            steps_.push_back(picture);
        }
    } else {
        if (steps_.size() > undo_steps) steps_.resize(undo_steps);
        while (steps_.size() < undo_steps) steps_.push_back(steps_.back());
        steps_.push_back(picture);
        steps_.resize(total, picture);
    }
    current_ = undo_steps;
}

}  // namespace host::studio
