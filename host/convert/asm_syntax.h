// The three assemblers the converter writes for, and the parts of their
// source that hold read-only data a C program links with: NASM, GNU as
// (AT&T syntax, for ELF) and ca65, the assembler of cc65.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::convert {

enum class AsmSyntax { Nasm, Gas, Ca65 };

// nasm, gas or ca65; false for any other name.
bool asm_syntax_named(std::string_view name, AsmSyntax& out);

// The syntax of an assembler output: the one `chosen` names when it names
// one, else the one its extension implies (.s is GNU as, any other NASM).
AsmSyntax asm_syntax_of(std::string_view path, std::string_view chosen);

// The label of an output named `stem`: an identifier C can declare, since C
// programs link with it, that the assembler takes as a label (a register
// name gets an underscore after it).
std::string asm_label_of(std::string_view stem, AsmSyntax syntax);

// One comment line.
std::string asm_comment(AsmSyntax syntax, std::string_view text);

// The lines that start the read-only data. NASM and GNU as also say that
// the file needs no executable stack, which an ELF linker would otherwise
// assume of it (and warn about).
std::string asm_read_only_data(AsmSyntax syntax);

// A label of `bytes` bytes of data, exported to the linker. ca65 exports it
// a second time with an underscore before it, the name cc65's C compiler
// gives it.
std::string asm_exported_label(AsmSyntax syntax, std::string_view label, std::size_t bytes);

// NAME as a constant of the assembler, not a symbol the linker sees.
std::string asm_constant(AsmSyntax syntax, std::string_view name, std::size_t value);

// The lines that open and close an include guard, so that a file included
// twice is assembled once.
std::string asm_guard_start(AsmSyntax syntax, std::string_view guard);
std::string asm_guard_end(AsmSyntax syntax);

// A line of bytes in the syntax's hex: db 00Ch, .byte 0x0C, .byte $0C.
std::string asm_byte_line(AsmSyntax syntax, const unsigned char* bytes, std::size_t count);

}  // namespace host::convert
