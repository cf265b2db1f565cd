// Sprites as source code for other programs: a C array or assembler data,
// rows top to bottom, one pixel a byte or, packed, two a byte with the left
// pixel in the high nibble.
#pragma once

#include <string>
#include <string_view>

#include "host/convert/picture.h"

namespace host::convert {

// A valid C and assembler identifier made from a file's base name.
std::string identifier_of(std::string_view stem);

std::string c_source(const Sprite& s, std::string_view name, bool packed);
std::string asm_source(const Sprite& s, std::string_view name, bool packed);

// The rows alone: C initialisers, one a line, and assembler db lines.
std::string c_rows(const Sprite& s, bool packed);
std::string asm_rows(const Sprite& s, bool packed);

}  // namespace host::convert
