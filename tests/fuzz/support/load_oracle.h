// The oracle of the load targets: the editor loads the input through its own
// command, and nothing may change outside the areas that load may draw on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display.h"
#include "platform/memory.h"
#include "support/load_areas.h"

namespace fuzz {

// What a run shows: screen memory, the palette and the display's mode.
struct Screen {
    std::array<uint8_t, platform::kScreenBytes> memory;
    platform::PaletteRegisters palette;
    platform::VideoMode mode;
    bool operator==(const Screen&) const = default;
};

// Loads `data` as a file of the load's kind into a fixed picture and
// aborts with a report when the screen, the palette or the grid went wrong.
// Works in a private temporary directory.
void check_load(Load load, const uint8_t* data, std::size_t size);

// The screen after the load. The machine is booted and the picture drawn
// once; each load starts from a save state of it, taken at its command loop.
Screen screen_after_load(Load load, const uint8_t* data, std::size_t size);

// The same on a machine booted for this load alone, which draws the
// picture first: what a restored state must give.
Screen screen_after_load_from_boot(Load load, const uint8_t* data, std::size_t size);

}  // namespace fuzz
