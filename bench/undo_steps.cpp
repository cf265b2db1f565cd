// The undo steps of a run of keys, for callgrind to count: the editor runs
// on a fresh machine with an undo history, and every step after the first
// is taken in mosaiko_undo_step(), the only function the benchmark counts
// (valgrind --tool=callgrind --toggle-collect=mosaiko_undo_step).
//
// Usage: mosaiko_undo_steps cursor|paint COUNT
//   cursor: <Right> and <Left> in turn, moving the cursor between two cells;
//   paint:  5 and 9 in turn on one cell.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "host/desk/history.h"
#include "host/desk/runner.h"
#include "host/keyboard/pc_keys.h"
#include "platform/console.h"
#include "platform/halt.h"
#include "platform/scancode.h"

using platform::keyboard::Key;

// One undo step, as the desk takes it at a wait for a command.
extern "C" [[gnu::noinline]] void mosaiko_undo_step(host::desk::History& history) { history.record(); }

namespace {

class StepEachKey : public platform::keyboard::KeySource {
public:
    explicit StepEachKey(std::vector<Key> keys) : keys_(std::move(keys)) {}

    void fill(bool wait) override {
        if (editor::AWAITINGCOMMAND && !platform::crt::state().pending_scan) {
            if (first_) history_.record();  // the first state is taken whole
            else mosaiko_undo_step(history_);
            first_ = false;
        }
        if (next_ < keys_.size()) platform::keyboard::push(keys_[next_++]);
        else if (wait) throw platform::MachineOff{};
    }

    std::size_t steps() const { return history_.undo_steps(); }

private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
    bool first_ = true;
    host::desk::History history_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const bool paint = std::strcmp(argv[1], "paint") == 0;
    const auto count = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
    std::vector<Key> keys;
    for (std::size_t k = 0; k < count; ++k) {
        if (paint) keys.push_back(host::pc_keys::key_for_char(k % 2 == 0 ? '5' : '9'));
        else keys.push_back(Key{0, k % 2 == 0 ? platform::scan::kRight : platform::scan::kLeft});
    }
    StepEachKey source(std::move(keys));
    host::run_editor(source);
    // Every key must have been a step, or the count would be of fewer steps.
    return source.steps() == count ? 0 : 1;
}
