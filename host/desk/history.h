// Undo and redo over save states. The machine's state at each wait for a
// command is a step; the history keeps the state it stands at in full and
// every step before and after it as the difference to its neighbour. A new
// step is found by comparing only what may have changed since the last: the
// program's own variables, and the parts of screen memory written since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "host/desk/savestate.h"

namespace host::desk {

constexpr std::size_t kUndoSteps = 1000;

class History {
public:
    explicit History(std::size_t max_steps = kUndoSteps);

    // Takes the machine's state as a new step when it differs from the one
    // the history stands at; steps that could be redone are dropped then.
    // False when nothing had changed.
    bool record();

    // Puts the machine back one step, or forward one; false when there is none.
    bool undo();
    bool redo();

    std::size_t undo_steps() const { return position_; }
    std::size_t redo_steps() const { return deltas_.size() - position_; }

private:
    struct Delta {
        std::vector<uint8_t> runs;  // (offset, length, xor bytes) ...
    };
    void apply(const Delta& delta);
    std::size_t make_delta(bool& step);

    std::size_t max_steps_;
    StateImage here_;                 // the state of step `position_`
    platform::ScreenWatch watch_;     // what was written since here_ was the machine
    std::vector<StateSpan> changed_;  // scratch: the parts in which the machine differs from here_
    std::vector<uint8_t> runs_;       // scratch: the runs of a new step's delta
    std::deque<Delta> deltas_;        // deltas_[k] turns step k into k + 1 and back
    std::size_t position_ = 0;
};

}  // namespace host::desk
