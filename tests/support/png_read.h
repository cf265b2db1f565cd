// Reading back the PNGs the program writes, for the tests and the benchmarks.
#pragma once

#include <string>

#include "host/display/render.h"

namespace testing_support {

// Reads an 8-bit RGB or RGBA PNG into an RGB picture; false with a reason.
bool read_png(const std::string& path, host::Image& image, std::string& error);

}  // namespace testing_support
