// A save state: the whole emulated machine as a byte image, built from a
// table of regions (screen memory, display, driver, console, the program's
// globals and buffers), captured and restored exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace host::desk {

struct Region {
    const char* name;
    uint8_t* bytes;
    std::size_t size;
    // False for the codes of the last key read: a key that runs no command
    // changes them and nothing else, and that is no step to undo.
    bool makes_step = true;
};

// The parts of the machine a state holds, in image order. Not in it: the
// keyboard buffer (empty whenever a state is taken or restored), the open
// files (none are open at the command loop) and the disk itself.
std::span<const Region> state_regions();

// Bytes of one image.
std::size_t state_bytes();

using StateImage = std::vector<uint8_t>;

void capture_state(StateImage& image);  // resized to state_bytes()
void restore_state(const StateImage& image);

// Whether two images differ in a region that makes a step.
bool differ_in_steps(const StateImage& a, const StateImage& b);

}  // namespace host::desk
