// Fuzz target: any bytes as a palette file of each format and as a register dump.
#include <cstddef>
#include <cstdint>

#include "support/convert_oracles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::check_palette_reader(data, size);
    return 0;
}
