// A save state: the whole emulated machine as a byte image, built from a
// table of regions (screen memory, display, driver, console, the program's
// globals and buffers), captured and restored exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/memory.h"

namespace host::desk {

// How a region is found to have changed since a state was taken.
enum class Watch : uint8_t {
    // Compared whole: small, or written by the program itself.
    Compared,
    // Screen memory: compared in the chunks the platform saw written.
    ScreenWrites,
    // What the program copies out of screen memory, which it can reach only
    // through a pointer to it: compared once it took one.
    ScreenCopy,
};

struct Region {
    const char* name;
    uint8_t* bytes;
    std::size_t size;
    // False for the codes of the last key read: a key that runs no command
    // changes them and nothing else, and that is no step to undo.
    bool makes_step = true;
    Watch watch = Watch::Compared;
};

// The parts of the machine a state holds, in image order. Not in it: the
// keyboard buffer (empty whenever a state is taken or restored), the open
// files (none are open at the command loop) and the disk itself.
std::span<const Region> state_regions();

// Bytes of one image.
std::size_t state_bytes();

using StateImage = std::vector<uint8_t>;

void capture_state(StateImage& image);  // resized to state_bytes()
// Puts the machine in the image's state. What it changes in screen memory
// is marked as written there.
void restore_state(const StateImage& image);

// Puts back a machine that was in the image's state when a watch began
// counting what `written` says was written in screen memory since: only what
// may have changed since then is copied back, and marked as written where
// it is screen memory. The same machine as restore_state gives, for the cost
// of what the run wrote.
void restore_written(const StateImage& image, const platform::ScreenWrites& written);

// A part of an image and the machine's bytes it was taken from.
struct StateSpan {
    std::size_t at;  // in the image
    const uint8_t* live;
    std::size_t size;
    bool makes_step;
};

// The parts of an image in which the machine may have changed since it was
// taken, given what was written in screen memory since then: in image order,
// none overlapping. Everything outside them is as the image holds it.
void spans_to_compare(const platform::ScreenWrites& written, std::vector<StateSpan>& spans);

// Whether two images differ in a region that makes a step.
bool differ_in_steps(const StateImage& a, const StateImage& b);

}  // namespace host::desk
