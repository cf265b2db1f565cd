// How a sprite or a palette is written as source code, told by the output's
// extension. C: a header (.h) holds a table that each file including it has
// its own copy of, marked so that one left unused is no warning, inside an
// include guard; a source file (.c) defines the table once for the whole
// program, for C and C++ alike. Assembler: exported read-only data in the
// syntax of one of three assemblers.
#pragma once

#include <string_view>

#include "host/convert/asm_syntax.h"

namespace host::convert {

struct SourceStyle {
    bool c_header = false;
    AsmSyntax syntax = AsmSyntax::Nasm;
    bool packed = false;  // two pixels a byte
};

// The style of an output by its extension: .h is a header; .s is GNU as,
// unless `asm_syntax` names another syntax (see asm_syntax_of).
SourceStyle source_style_of(std::string_view path, std::string_view asm_syntax, bool packed);

}  // namespace host::convert
