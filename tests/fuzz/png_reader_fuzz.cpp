// Fuzz target: any bytes as a PNG, read by the converter in each of its ways.
#include <cstddef>
#include <cstdint>

#include "support/convert_oracles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::check_png_reader(data, size);
    return 0;
}
