// Writing and reading PNG files.
#pragma once

#include <string>

#include "host/render.h"

namespace host {

// Writes the picture as an 8-bit RGB PNG; false with a reason on failure.
bool write_png(const std::string& path, const Image& image, std::string& error);

// Reads an 8-bit RGB or RGBA PNG into an RGB picture (for tests and tools).
bool read_png(const std::string& path, Image& image, std::string& error);

}  // namespace host
