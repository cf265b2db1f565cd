// Sprites and palettes as source code for other programs: a C array or
// assembler data. A sprite's rows run top to bottom, one pixel a byte or,
// packed, two a byte with the left pixel in the high nibble; a palette is
// 16 rows of red, green and blue bytes.
#pragma once

#include <string>
#include <string_view>

#include "host/convert/formats.h"
#include "host/convert/palette.h"
#include "host/convert/picture.h"

namespace host::convert {

// An identifier made from a file's base name that the language (C or Asm)
// takes as a name. An ASCII character that cannot be in a name becomes an
// underscore; any other character its code point (u65E5), and a byte that
// is not UTF-8 its value (xFF), so that names in other scripts stay apart. It
// never starts with a digit or an underscore (an n comes first: n3d, n_Bool);
// a keyword, or in assembler a register or reserved word, gets an underscore
// after it.
std::string identifier_of(std::string_view stem, Format language);

std::string c_source(const Sprite& s, std::string_view name, bool packed);
std::string asm_source(const Sprite& s, std::string_view name, bool packed);

std::string c_palette(const Palette& p, std::string_view name);
std::string asm_palette(const Palette& p, std::string_view name);
// The rows alone: C initialisers, one a line, and assembler db lines.
std::string c_rows(const Sprite& s, bool packed);
std::string asm_rows(const Sprite& s, bool packed);

}  // namespace host::convert
