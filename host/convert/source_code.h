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
#include "host/convert/source_style.h"

namespace host::convert {

// An identifier made from a file's base name that the language (C or Asm)
// takes as a name. An ASCII character that cannot be in a name becomes an
// underscore; any other character its code point (u65E5), and a byte that
// is not UTF-8 its value (xFF), so that names in other scripts stay apart. It
// never starts with a digit or an underscore (an n comes first: n3d, n_Bool);
// a keyword, or in assembler a register or reserved word, gets an underscore
// after it.
std::string identifier_of(std::string_view stem, Format language);

// Whether an identifier is one of the language's keywords (C or C++), or in
// assembler one of NASM's registers and reserved words.
bool reserved_word(const std::string& id, Format language);

std::string c_source(const Sprite& s, std::string_view name, const SourceStyle& style);
std::string asm_source(const Sprite& s, std::string_view name, const SourceStyle& style);

std::string c_palette(const Palette& p, std::string_view name, const SourceStyle& style);
std::string asm_palette(const Palette& p, std::string_view name, const SourceStyle& style);

// The rows alone: C initialisers, one a line, and assembler lines of bytes.
std::string c_rows(const Sprite& s, bool packed);
std::string asm_rows(const Sprite& s, bool packed, AsmSyntax syntax);

// Bytes a sprite takes, and a palette.
std::size_t sprite_bytes(bool packed);
constexpr std::size_t kPaletteBytes = 3 * kColours;

}  // namespace host::convert
