// Borrowing the emulated machine between two of the program's key reads: the
// converter's readers run the editor's own procedures on it, and the machine
// is then put back byte for byte, keyboard buffer included, so the program
// never sees that it was lent.
#pragma once

#include <utility>
#include <vector>

#include "host/desk/savestate.h"
#include "platform/keyboard.h"

namespace host::studio {

template <class Work>
void with_machine_aside(Work&& work) {
    static desk::StateImage kept;  // reused: a shelf reads many files in a row
    desk::capture_state(kept);
    std::vector<platform::keyboard::Key> waiting;
    while (!platform::keyboard::empty()) waiting.push_back(platform::keyboard::pop());
    std::forward<Work>(work)();
    desk::restore_state(kept);
    platform::keyboard::reset();
    for (const platform::keyboard::Key& key : waiting) platform::keyboard::push(key);
}

}  // namespace host::studio
