// Fuzz target: any bytes as a .ASC file, loaded through the editor's own command.
#include <cstddef>
#include <cstdint>

#include "support/load_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::check_load(fuzz::Load::asc, data, size);
    return 0;
}
