// Fuzz target: any bytes as an include file, which only the editor's own export passes.
#include <cstddef>
#include <cstdint>

#include "support/convert_oracles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::check_inc_reader(data, size);
    return 0;
}
