// The undo history as a strip of small pictures, one a step, and the way to
// any step as a number of undos or redos.
#pragma once

#include <cstddef>
#include <vector>

#include "host/convert/picture.h"

namespace host::studio {

using convert::Sprite;

class HistoryStrip {
public:
    // The history stands at step `undo_steps` of undo_steps + redo_steps + 1,
    // and the program shows `picture` there.
    void observe(std::size_t undo_steps, std::size_t redo_steps, const Sprite& picture);

    // Oldest first (the panel shows them newest first); the step the
    // history stands at is current().
    const std::vector<Sprite>& steps() const { return steps_; }
    std::size_t current() const { return current_; }

    // Undos (negative) or redos (positive) that take the history to `step`.
    long moves_to(std::size_t step) const { return static_cast<long>(step) - static_cast<long>(current_); }

private:
    std::vector<Sprite> steps_;
    std::size_t current_ = 0;
};

}  // namespace host::studio
