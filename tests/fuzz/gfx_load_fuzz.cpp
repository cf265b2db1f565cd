// Fuzz target: any bytes as a .GFX file, loaded through the editor's own command.
#include <cstddef>
#include <cstdint>

#include "support/load_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::check_load(fuzz::Load::gfx, data, size);
    return 0;
}
