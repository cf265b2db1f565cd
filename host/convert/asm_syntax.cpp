// Each assembler's way of writing comments, constants, guards, exported
// labels and bytes, one row of a table for each.
#include "host/convert/asm_syntax.h"

#include "host/convert/formats.h"
#include "host/convert/source_code.h"

namespace host::convert {
namespace {

// What is written before, between and after a pair of names or values.
struct Around {
    const char* before;
    const char* between;
    const char* after;
};

std::string around(const Around& a, std::string_view first, std::string_view second) {
    return std::string(a.before) + std::string(first) + a.between + std::string(second) + a.after;
}

// An ELF linker takes an object without this note to need an executable
// stack. NASM may write other formats, which have no such section.
constexpr const char* kNasmReadOnly =
    "; No executable stack: an ELF linker takes a file without this note to need one.\n"
    "%ifidn __OUTPUT_FORMAT__, elf64\n"
    "    section .note.GNU-stack noalloc noexec nowrite progbits\n"
    "%elifidn __OUTPUT_FORMAT__, elf32\n"
    "    section .note.GNU-stack noalloc noexec nowrite progbits\n"
    "%elifidn __OUTPUT_FORMAT__, elf\n"
    "    section .note.GNU-stack noalloc noexec nowrite progbits\n"
    "%elifidn __OUTPUT_FORMAT__, elfx32\n"
    "    section .note.GNU-stack noalloc noexec nowrite progbits\n"
    "%endif\n"
    "section .rodata\n";
// %progbits rather than @progbits: on some processors @ starts a comment.
constexpr const char* kGasReadOnly =
    "/* No executable stack: an ELF linker takes a file without this note to need one. */\n"
    "    .section .note.GNU-stack, \"\", %progbits\n"
    "    .section .rodata\n";
constexpr const char* kCa65ReadOnly = ".segment \"RODATA\"\n";

std::string nasm_exported(std::string_view label, std::size_t) {
    return "global " + std::string(label) + "\n" + std::string(label) + ":\n";
}

std::string gas_exported(std::string_view label, std::size_t bytes) {
    std::string l(label);
    return "    .globl " + l + "\n    .type " + l + ", %object\n    .size " + l + ", " + std::to_string(bytes) + "\n" +
           l + ":\n";
}

std::string ca65_exported(std::string_view label, std::size_t) {
    std::string l(label);
    return "; _" + l + " is " + l + " as cc65's C compiler names it.\n.export " + l + ", _" + l + "\n" + l + ":\n_" +
           l + ":\n";
}

// Whether a label would be taken for one of the assembler's own words.
bool nasm_reserved(const std::string& id) { return reserved_word(id, Format::Asm); }
bool nothing_reserved(const std::string&) { return false; }
bool ca65_reserved(const std::string& id);

struct Syntax {
    const char* name;
    AsmSyntax syntax;
    Around comment;   // the text
    Around constant;  // the name and the value
    Around guard;     // the guard's name twice
    const char* guard_end;
    const char* bytes;      // what starts a line of bytes
    Around byte;            // "" and the byte's two hex digits
    const char* read_only;  // asm_read_only_data
    std::string (*exported)(std::string_view label, std::size_t bytes);
    bool (*reserved)(const std::string& id);
};
// clang-format off
const Syntax kSyntaxes[] = {
    {"nasm", AsmSyntax::Nasm, {"; ", "", "\n"}, {"", " equ ", "\n"}, {"%ifndef ", "\n%define ", "\n"}, "%endif\n",
     "    db ", {"0", "", "h"}, kNasmReadOnly, nasm_exported, nasm_reserved},
    {"gas", AsmSyntax::Gas, {"/* ", "", " */\n"}, {"    .equ ", ", ", "\n"}, {"    .ifndef ", "\n    .equ ", ", 1\n"},
     "    .endif\n", "    .byte ", {"0x", "", ""}, kGasReadOnly, gas_exported, nothing_reserved},
    {"ca65", AsmSyntax::Ca65, {"; ", "", "\n"}, {"", " = ", "\n"}, {".ifndef ", "\n", " = 1\n"}, ".endif\n",
     "    .byte ", {"$", "", ""}, kCa65ReadOnly, ca65_exported, ca65_reserved},
};

// The registers and the instructions of the 6502, the 65C02 (with
// Rockwell's bit instructions, numbered 0 to 7) and the 65816, none of
// which ca65 takes as a label in any case.
constexpr std::string_view kCa65Words[] = {
    "a", "x", "y", "z",
    "adc", "and", "asl", "bcc", "bcs", "beq", "bit", "bmi", "bne", "bpl", "brk", "bvc", "bvs", "clc", "cld", "cli",
    "clv", "cmp", "cpx", "cpy", "dec", "dex", "dey", "eor", "inc", "inx", "iny", "jmp", "jsr", "lda", "ldx", "ldy",
    "lsr", "nop", "ora", "pha", "php", "pla", "plp", "rol", "ror", "rti", "rts", "sbc", "sec", "sed", "sei", "sta",
    "stx", "sty", "tax", "tay", "tsx", "txa", "txs", "tya",
    "bra", "phx", "phy", "plx", "ply", "stz", "trb", "tsb", "wai", "stp",
    "brl", "cop", "jml", "jsl", "mvn", "mvp", "pea", "pei", "per", "phb", "phd", "phk", "plb", "pld", "rep", "rtl",
    "sep", "tcd", "tcs", "tdc", "tsc", "txy", "tyx", "wdm", "xba", "xce",
};
constexpr std::string_view kCa65BitWords[] = {"bbr", "bbs", "rmb", "smb"};
// clang-format on

bool ca65_reserved(const std::string& id) {
    std::string lowered;
    for (char c : id) lowered += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::string_view w : kCa65Words)
        if (lowered == w) return true;
    for (std::string_view w : kCa65BitWords)
        if (lowered.size() == w.size() + 1 && lowered.compare(0, w.size(), w) == 0 && lowered.back() >= '0' &&
            lowered.back() <= '7')
            return true;
    return false;
}

const Syntax& syntax_of(AsmSyntax s) {
    for (const Syntax& row : kSyntaxes)
        if (row.syntax == s) return row;
    return kSyntaxes[0];
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

bool asm_syntax_named(std::string_view name, AsmSyntax& out) {
    for (const Syntax& row : kSyntaxes) {
        if (name != row.name) continue;
        out = row.syntax;
        return true;
    }
    return false;
}

AsmSyntax asm_syntax_of(std::string_view path, std::string_view chosen) {
    AsmSyntax s = AsmSyntax::Nasm;
    if (asm_syntax_named(chosen, s)) return s;
    std::string ext = extension_of(path);
    return ext == ".s" || ext == ".S" ? AsmSyntax::Gas : AsmSyntax::Nasm;
}

std::string asm_label_of(std::string_view stem, AsmSyntax syntax) {
    std::string id = identifier_of(stem, Format::C);
    return syntax_of(syntax).reserved(id) ? id + "_" : id;
}

std::string asm_comment(AsmSyntax syntax, std::string_view text) { return around(syntax_of(syntax).comment, text, ""); }

std::string asm_read_only_data(AsmSyntax syntax) { return syntax_of(syntax).read_only; }

std::string asm_exported_label(AsmSyntax syntax, std::string_view label, std::size_t bytes) {
    return syntax_of(syntax).exported(label, bytes);
}

std::string asm_constant(AsmSyntax syntax, std::string_view name, std::size_t value) {
    return around(syntax_of(syntax).constant, name, std::to_string(value));
}

std::string asm_guard_start(AsmSyntax syntax, std::string_view guard) {
    return around(syntax_of(syntax).guard, guard, guard);
}

std::string asm_guard_end(AsmSyntax syntax) { return syntax_of(syntax).guard_end; }

std::string asm_byte_line(AsmSyntax syntax, const unsigned char* bytes, std::size_t count) {
    const Syntax& s = syntax_of(syntax);
    std::string line = s.bytes;
    for (std::size_t k = 0; k < count; ++k) {
        if (k != 0) line += ", ";
        char hex[] = {kHexDigits[bytes[k] >> 4], kHexDigits[bytes[k] & 0xF], '\0'};
        line += around(s.byte, "", hex);
    }
    return line + "\n";
}

}  // namespace host::convert
