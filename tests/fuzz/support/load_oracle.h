// The oracle of the load targets: the editor loads the input through its own
// command, and nothing may change outside the areas that load may draw on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/load_areas.h"

namespace fuzz {

// Runs the editor on a fixed picture, loads `data` as a file of the load's
// kind, and aborts with a report when the screen, the palette or the grid
// went wrong. Works in a private temporary directory.
void check_load(Load load, const uint8_t* data, std::size_t size);

}  // namespace fuzz
