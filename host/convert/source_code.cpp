// The C and assembler writers.
#include "host/convert/source_code.h"

#include <cstdio>
#include <vector>

#include "host/convert/sheet.h"
#include "host/output/ascii.h"

namespace host::convert {
namespace {

// Turns a sprite or a palette into a table of byte rows, then prints that table as C or assembler
// text. sprite_rows and palette_rows build the table; c_array and asm_data wrap it in a
// declaration or a label, while c_rows and asm_rows print the rows alone. Both languages are fed
// from the same table, so they carry the same bytes. identifier_of makes names fit to be passed to
// these writers, and c_array puts the name it gets into its text unchecked. Nothing is kept
// between calls.
constexpr int kPackedRow = kSpriteSide / 2;
constexpr int kRgbBytes = 3;

// The bytes of row y: 16 colour numbers, or 8 bytes of two.
std::vector<uint8_t> row_bytes(const Sprite& s, int y, bool packed) {
    std::vector<uint8_t> out;
    if (!packed) {
        for (int x = 0; x < kSpriteSide; ++x) out.push_back(s.at(x, y));
        return out;
    }
    // Pixels 2k and 2k + 1 share byte k: colours 3 and 10 give 3 << 4 | 10 = 0x3A. This needs
    // colour numbers below 16, as a larger right one would spill into the left one's nibble.
    for (int k = 0; k < kPackedRow; ++k) out.push_back(static_cast<uint8_t>(s.at(2 * k, y) << 4 | s.at(2 * k + 1, y)));
    return out;
}

// What a name that would start with a digit or an underscore starts with
// instead: C reserves names that start with an underscore.
constexpr const char* kLeadingLetter = "n";
constexpr unsigned char kFirstBeyondAscii = 0x80;

// The code point of the UTF-8 character of n bytes at k.
unsigned code_point(const std::string& text, std::size_t k, std::size_t n) {
    // char may be signed, and a byte above 0x7F would then widen to a negative number and spoil
    // the shifts below.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[k + i]); };
    // A lead byte of an n-byte character starts with n ones and a zero, so 0x7F >> n keeps just
    // its payload. E6 97 A5 has n = 3: 0xE6 & 0x0F = 6, then 6 << 6 | 0x17 = 0x197, then 0x197 <<
    // 6 | 0x25 = 0x65E5.
    unsigned cp = n == 1 ? b(0) : b(0) & (0x7Fu >> n);
    for (std::size_t i = 1; i < n; ++i) cp = cp << 6 | (b(i) & 0x3Fu);
    return cp;
}

// The ranges are spelled out so that the locale has no say and no byte of a non-ASCII character
// passes as a letter.
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The keywords of C up to C23 (with GNU C's asm), and those of C++, where a
// header may be included.
// clang-format off
constexpr std::string_view kCKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32", "_Decimal64",
    "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "alignas", "alignof", "bool",
    "constexpr", "false", "nullptr", "static_assert", "thread_local", "true", "typeof", "typeof_unqual", "asm",
    "and", "and_eq", "bitand", "bitor", "catch", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const_cast", "consteval", "constinit", "co_await", "co_return", "co_yield", "decltype", "delete",
    "dynamic_cast", "explicit", "export", "friend", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "operator", "or", "or_eq", "private", "protected", "public", "reinterpret_cast", "requires", "static_cast",
    "template", "this", "throw", "try", "typeid", "typename", "using", "virtual", "wchar_t", "xor", "xor_eq",
};
// clang-format on

// The words an x86 assembler (NASM) does not take as a label, in any case:
// registers, sizes and the words that may start or qualify an operand.
constexpr std::string_view kAsmWords[] = {
    "al",       "ah",       "ax",     "eax",    "rax",     "bl",     "bh",       "bx",    "ebx",    "rbx",    "cl",
    "ch",       "cx",       "ecx",    "rcx",    "dl",      "dh",     "dx",       "edx",   "rdx",    "si",     "esi",
    "rsi",      "sil",      "di",     "edi",    "rdi",     "dil",    "bp",       "ebp",   "rbp",    "bpl",    "sp",
    "esp",      "rsp",      "spl",    "cs",     "ds",      "es",     "fs",       "gs",    "ss",     "byte",   "word",
    "dword",    "qword",    "tword",  "oword",  "yword",   "zword",  "far",      "near",  "short",  "strict", "times",
    "seg",      "wrt",      "abs",    "rel",    "nosplit", "to",     "incbin",   "align", "alignb", "at",     "struc",
    "bits",     "default",  "global", "extern", "common",  "static", "absolute", "cpu",   "org",    "float",  "a16",
    "a32",      "a64",      "o16",    "o32",    "o64",     "lock",   "rep",      "repe",  "repz",   "repne",  "repnz",
    "xacquire", "xrelease", "bnd",    "nobnd",
};

// Numbered registers: the prefix, numbers first to last, and the letters
// that may follow a number.
struct RegisterFamily {
    std::string_view prefix;
    // Both ends count: r with 8 to 15 leaves r7 free as a name.
    int first, last;
    // Each character is one possible ending, not a suffix as a whole; empty when the number must
    // end the word.
    std::string_view endings;
};
constexpr RegisterFamily kAsmRegisters[] = {
    {"r", 8, 15, "bwd"}, {"cr", 0, 15, ""},  {"dr", 0, 15, ""}, {"tr", 0, 7, ""},
    {"st", 0, 7, ""},    {"mm", 0, 7, ""},   {"k", 0, 7, ""},   {"xmm", 0, 31, ""},
    {"ymm", 0, 31, ""},  {"zmm", 0, 31, ""}, {"bnd", 0, 3, ""},
};

// Expects a name already in lower case, as the prefixes and endings are compared exactly.
bool numbered_register(std::string_view lowered) {
    for (const RegisterFamily& f : kAsmRegisters) {
        if (lowered.substr(0, f.prefix.size()) != f.prefix) continue;
        std::string_view number = lowered.substr(f.prefix.size());
        // At most one ending is taken off: r10d leaves 10, while r8bw leaves 8b, which fails as a
        // number below.
        if (!number.empty() && f.endings.find(number.back()) != std::string_view::npos) number.remove_suffix(1);
        // A bare prefix such as k, or a number with a leading zero such as r08, is no match. No
        // family goes past two digits, so the limit also keeps n small.
        if (number.empty() || number.size() > 2 || (number.size() > 1 && number[0] == '0')) continue;
        int n = 0;
        for (char c : number) {
            if (!digit(c)) {
                // -1 lies below every family's first number, so the range test fails.
                n = -1;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (n >= f.first && n <= f.last) return true;
    }
    return false;
}

// C keywords are matched in their exact case, so Int is free; assembler words in any case, so EAX
// is taken. Any language other than C is treated as assembler.
bool reserved(const std::string& id, Format language) {
    if (language == Format::C) {
        for (std::string_view k : kCKeywords)
            if (id == k) return true;
        return false;
    }
    std::string lowered;
    for (char c : id) lowered += ascii::lower(c);
    for (std::string_view w : kAsmWords)
        if (lowered == w) return true;
    return numbered_register(lowered);
}

// C's rows: each in braces, the bytes in hex, a comma after every row but the last.
constexpr const char* kRowOpen = "    {";
constexpr const char* kRowClose = "},\n";
constexpr const char* kLastRowClose = "}\n";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// A row of 10 and 255 becomes {0x0A, 0xFF}, indented and on its own line. An empty table gives
// empty text.
std::string rows(const std::vector<std::vector<uint8_t>>& bytes) {
    std::string text;
    for (std::size_t y = 0; y < bytes.size(); ++y) {
        text += kRowOpen;
        for (std::size_t k = 0; k < bytes[y].size(); ++k) {
            if (k != 0) text += ", ";
            text += "0x";
            text += kHexDigits[bytes[y][k] >> 4];
            text += kHexDigits[bytes[y][k] & 0xF];
        }
        text += y + 1 < bytes.size() ? kRowClose : kLastRowClose;
    }
    return text;
}

std::string asm_lines(const std::vector<std::vector<uint8_t>>& bytes, AsmSyntax syntax) {
    std::string text;
    for (const std::vector<uint8_t>& row : bytes) text += asm_byte_line(syntax, row.data(), row.size());
    return text;
}

// There are 16 rows either way; packing only halves their length from 16 bytes to 8.
std::vector<std::vector<uint8_t>> sprite_rows(const Sprite& s, bool packed) {
    std::vector<std::vector<uint8_t>> out;
    for (int y = 0; y < kSpriteSide; ++y) out.push_back(row_bytes(s, y, packed));
    return out;
}

std::vector<std::vector<uint8_t>> palette_rows(const Palette& p) {
    std::vector<std::vector<uint8_t>> out;
    for (const platform::Rgb& c : p) out.push_back({c.r, c.g, c.b});
    return out;
}

std::string layout(bool packed) {
    return std::string("A 16 x 16 sprite of colour numbers, rows top to bottom, ") +
           (packed ? "two pixels a byte, the left one in the high nibble." : "one pixel a byte.");
}

constexpr const char* kPaletteLayout = "The colours of colour numbers 0 to 15: red, green and blue, 0 to 255.";

// Changes ASCII letters alone, which is enough for names from identifier_of, as they hold no
// others.
std::string upper(std::string_view s) {
    std::string out;
    for (char c : s) out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

// A header's table is each including file's own, inside a guard; a source
// file's is one definition for the program, declared first so that it has
// external linkage in C++ too, where a const table would otherwise have
// none, and with C's linkage there, so that either language's program
// links with it.
std::string c_array(std::string_view comment, std::string_view name, int row_length,
                    const std::vector<std::vector<uint8_t>>& bytes, bool header) {
    std::string id(name);
    // The whole declarator, for example const unsigned char hero[16][8]. The advice in the
    // comment, the extern declaration and the definition all reuse it, so they cannot disagree.
    std::string type =
        "const unsigned char " + id + "[" + std::to_string(bytes.size()) + "][" + std::to_string(row_length) + "]";
    std::string table = " = {\n" + rows(bytes) + "};\n";
    // The text lands inside a C comment, so it must not contain the closing mark.
    std::string top = "/* " + std::string(comment) + " */\n";
    if (!header)
        return top + "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n/* Declare it where it is used: extern " + type +
               ";\n   in C++, extern \"C\" " + type + "; */\nextern " + type + ";\n" + type + table +
               "\n#ifdef __cplusplus\n}\n#endif\n";
    // Both macros carry the table's name (HERO_H and HERO_UNUSED for hero), so that headers for
    // different tables can be included together.
    std::string guard = upper(id) + "_H", unused = upper(id) + "_UNUSED";
    // clang-format off
    return top + "#ifndef " + guard + "\n#define " + guard + "\n\n"
           "/* Each file that includes this has its own copy, which it need not use. */\n"
           "#if defined(__GNUC__)\n#define " + unused + " __attribute__((unused))\n#else\n#define " + unused +
           "\n#endif\n\nstatic " + type + " " + unused + table + "\n#endif /* " + guard + " */\n";
    // clang-format on
}

std::string asm_data(std::string_view comment, std::string_view name, const std::vector<std::vector<uint8_t>>& bytes,
                     AsmSyntax syntax) {
    // The label takes the size of the whole table, so it is summed before any data is written: 16
    // rows of 8 bytes make 128.
    std::size_t size = 0;
    for (const std::vector<uint8_t>& row : bytes) size += row.size();
    // The label must come right before the bytes, since it names the address of the first one, and
    // the section must be chosen before both.
    return asm_comment(syntax, comment) + asm_read_only_data(syntax) + asm_exported_label(syntax, name, size) +
           asm_lines(bytes, syntax);
}

}  // namespace

// Works through the stem one character at a time, then repairs the start and last the whole word.
// 3d-é becomes 3d_u00E9 and then n3d_u00E9. Different stems can still meet: a-b and a b both give
// a_b.
std::string identifier_of(std::string_view stem, Format language) {
    std::string id, text(stem);
    for (std::size_t k = 0; k < text.size();) {
        auto c = static_cast<unsigned char>(text[k]);
        std::size_t n = c < kFirstBeyondAscii ? 1 : utf8_length(text, k);
        // Room for the longest case, a u, eight hex digits and the closing null.
        char hex[16];
        if (letter(text[k]) || digit(text[k])) {
            id += text[k];
        } else if (c < kFirstBeyondAscii) {
            id += '_';
        } else {
            // A length of 0 marks a byte that starts no valid character. Four digits are only the
            // least for a code point, so U+1F600 gives u1F600 in full.
            if (n == 0) std::snprintf(hex, sizeof hex, "x%02X", c);
            else std::snprintf(hex, sizeof hex, "u%04X", code_point(text, k, n));
            id += hex;
        }
        // A bad byte is stepped over alone, so reading resumes at the next one; adding 0 would
        // loop forever.
        k += n == 0 ? 1 : n;
    }
    // The empty test comes first because id[0] is read after it; an empty stem ends up as plain n.
    if (id.empty() || digit(id[0]) || id[0] == '_') id.insert(0, kLeadingLetter);
    // Checked last, on the final spelling. One underscore is enough, as no listed word or register
    // ends in one: eax becomes eax_.
    if (reserved(id, language)) id += '_';
    return id;
}

bool reserved_word(const std::string& id, Format language) { return reserved(id, language); }

// The syntax is worked out for C paths too; the C writers ignore it, as the assembler writers
// ignore c_header.
SourceStyle source_style_of(std::string_view path, std::string_view asm_syntax, bool packed) {
    SourceStyle style;
    std::string ext = extension_of(path);
    style.c_header = ext == ".h" || ext == ".H";
    style.syntax = asm_syntax_of(path, asm_syntax);
    style.packed = packed;
    return style;
}

std::size_t sprite_bytes(bool packed) {
    // 16 x 8 = 128 packed, 16 x 16 = 256 otherwise, the same total that asm_data sums from the
    // rows.
    return static_cast<std::size_t>(kSpriteSide) * (packed ? kPackedRow : kSpriteSide);
}

// The row length becomes the array's second dimension, so it must follow the same packed flag as
// the rows: too small and the C would not compile, too large and each row would be padded with
// zeros.
std::string c_source(const Sprite& s, std::string_view name, const SourceStyle& style) {
    return c_array(layout(style.packed), name, style.packed ? kPackedRow : kSpriteSide, sprite_rows(s, style.packed),
                   style.c_header);
}

std::string asm_source(const Sprite& s, std::string_view name, const SourceStyle& style) {
    return asm_data(layout(style.packed), name, sprite_rows(s, style.packed), style.syntax);
}

// A palette row is three bytes whatever style.packed says.
std::string c_palette(const Palette& p, std::string_view name, const SourceStyle& style) {
    return c_array(kPaletteLayout, name, kRgbBytes, palette_rows(p), style.c_header);
}

std::string asm_palette(const Palette& p, std::string_view name, const SourceStyle& style) {
    return asm_data(kPaletteLayout, name, palette_rows(p), style.syntax);
}

// The last row has no comma and there are no outer braces, so a caller that joins several sprites
// must add both.
std::string c_rows(const Sprite& s, bool packed) { return rows(sprite_rows(s, packed)); }

std::string asm_rows(const Sprite& s, bool packed, AsmSyntax syntax) {
    return asm_lines(sprite_rows(s, packed), syntax);
}

}  // namespace host::convert
