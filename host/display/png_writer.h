// Writing and reading PNG files.
#pragma once

#include <cstdio>
#include <string>

#include "host/display/render.h"

namespace host {

// Writes the picture as an 8-bit RGB PNG; false with a reason on failure.
bool write_png(const std::string& path, const Image& image, std::string& error);
// The same into a stream already open, named `path` in the reason.
bool write_png(std::FILE* out, const std::string& path, const Image& image, std::string& error);

// Writes colour numbers as a 4-bit palette PNG, palette entry k the colour
// of number k, with fast compression: a screenshot of the 16-colour display.
// The file is replaced whole, as the editor saves one.
bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error);

// Reads an 8-bit RGB or RGBA PNG into an RGB picture (for tests and tools).
bool read_png(const std::string& path, Image& image, std::string& error);

}  // namespace host
