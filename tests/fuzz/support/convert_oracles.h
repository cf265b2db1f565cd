// The oracles of the converter's reader targets: each reader is given any
// bytes, and what it accepts must hold together; a violation aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// A PNG read under each way of reading: colour numbers 0 to 15, as many as
// the size says, and written out again it reads back the same.
void check_png_reader(const uint8_t* data, std::size_t size);

// A palette read as each palette format and as a register dump: written out
// again in its format it reads back the same colours.
void check_palette_reader(const uint8_t* data, std::size_t size);

// An include file accepted is exactly the file the editor exports for the
// picture read, under the name read.
void check_inc_reader(const uint8_t* data, std::size_t size);

}  // namespace fuzz
