// The C header and the assembler file of all inputs. Every identifier is the
// file's name made an identifier, then the sprite's: never a keyword, and
// told apart in capitals when two names would meet.
#include "host/convert/header_bundle.h"

#include <cstdio>

#include "host/convert/sheet_map.h"
#include "host/convert/source_code.h"

namespace host::convert {
namespace {

// Writes the palette and every sprite of a bundle as source text, either as a C header or as
// assembler. Both start from names_of, so a constant has the same name and number in either file,
// and both describe the pixel layout in the same sentence. The bundle's names must run beside its
// sprites, one each, since names and pictures are joined by position alone.
constexpr int kPackedRow = kSpriteSide / 2;

// ASCII letters only, so the locale cannot change an identifier.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A name both files take: no keyword of C, no register or reserved word of
// the assembler.
std::string bundle_identifier(std::string_view name) {
    // The assembler's pass works on the name that the C pass has already made fit.
    return identifier_of(identifier_of(name, Format::C), Format::Asm);
}

// The prefix, and the constants: the count first, then one per sprite.
struct Names {
    std::string prefix;
    std::string count;
    std::vector<std::string> sprites;
};

Names names_of(const SpriteBundle& b) {
    Names n;
    n.prefix = bundle_identifier(b.name);
    // The count goes through unique_names together with the sprites, as a sprite called count
    // would meet it.
    std::vector<std::string> constants = {upper(n.prefix + "_COUNT")};
    // In capitals, run and Run in a bundle named hero would both be HERO_RUN, so unique_names must
    // see the names after upper and not before.
    for (const std::string& s : b.names) constants.push_back(upper(bundle_identifier(n.prefix + "_" + s)));
    constants = unique_names(constants);
    n.count = constants[0];
    n.sprites.assign(constants.begin() + 1, constants.end());
    return n;
}

// The indent goes in just before a line's first character, so a final newline leaves no stray
// spaces after it.
std::string indented(const std::string& lines) {
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == 0 || lines[k - 1] == '\n') out += "    ";
        out += lines[k];
    }
    return out;
}

// The format must hold three integer conversions; the longest text made here is 22 characters,
// well inside the 48.
std::string byte_list(const platform::Rgb& c, const char* format) {
    char text[48];
    std::snprintf(text, sizeof text, format, c.r, c.g, c.b);
    return text;
}

std::string layout(const SpriteBundle& b) {
    return std::string("16 x 16 colour numbers a sprite, rows top to bottom, ") +
           (b.packed ? "two pixels a byte, the left one in the high nibble" : "one pixel a byte");
}

}  // namespace

std::string c_header(const SpriteBundle& b) {
    Names n = names_of(b);
    std::string guard = upper(n.prefix) + "_H";
    // Each C file that includes the header gets its own static tables, and a compiler may warn of
    // one left unused. GNU C's attribute stops that; elsewhere the macro is empty.
    std::string unused = upper(n.prefix) + "_UNUSED";
    // clang-format off
    std::string out = "/* " + std::to_string(b.sprites.size()) + " sprites and their palette, from mosaiko convert. */\n"
                      "#ifndef " + guard + "\n#define " + guard + "\n\n"
                      "/* Tables a program need not use all of. */\n"
                      "#if defined(__GNUC__)\n#define " + unused + " __attribute__((unused))\n#else\n#define " +
                      unused + "\n#endif\n\n/* The RGB of colour numbers 0 to 15. */\n"
                      "static const unsigned char " + n.prefix + "_palette[16][3] " + unused + " = {\n";
    // clang-format on
    for (int k = 0; k < kColours; ++k)
        out += byte_list(b.palette[k], "    {0x%02X, 0x%02X, 0x%02X}") + (k + 1 < kColours ? ",\n" : "\n");
    out += "};\n\n/* Each sprite's index in " + n.prefix + "_sprites. */\nenum " + n.prefix + "_sprite {\n";
    for (std::size_t k = 0; k < n.sprites.size(); ++k) out += "    " + n.sprites[k] + " = " + std::to_string(k) + ",\n";
    // For 3 sprites the array is [3][16][16], or [3][16][8] when packed.
    out += "    " + n.count + " = " + std::to_string(b.sprites.size()) + "\n};\n\n/* " + layout(b) + ". */\n" +
           "static const unsigned char " + n.prefix + "_sprites[" + std::to_string(b.sprites.size()) + "][16][" +
           std::to_string(b.packed ? kPackedRow : kSpriteSide) + "] " + unused + " = {\n";
    for (std::size_t k = 0; k < b.sprites.size(); ++k)
        out += "    /* " + n.sprites[k] + " */\n    {\n" + indented(c_rows(b.sprites[k], b.packed)) + "    }" +
               (k + 1 < b.sprites.size() ? ",\n" : "\n");
    return out + "};\n\n#endif /* " + guard + " */\n";
}

std::string asm_bundle(const SpriteBundle& b) {
    Names n = names_of(b);
    AsmSyntax syntax = b.syntax;
    std::string palette = n.prefix + "_palette", sprites = n.prefix + "_sprites";
    std::string out =
        asm_comment(syntax, std::to_string(b.sprites.size()) + " sprites and their palette, from mosaiko convert.") +
        asm_guard_start(syntax, upper(n.prefix) + "_ASM") + "\n" +
        asm_comment(syntax, "Each sprite's index in " + sprites + ".");
    for (std::size_t k = 0; k < n.sprites.size(); ++k) out += asm_constant(syntax, n.sprites[k], k);
    // The constants take no room in the program, so the switch to read-only data comes after them
    // and before the first label.
    out += asm_constant(syntax, n.count, b.sprites.size()) + "\n" + asm_read_only_data(syntax) + "\n" +
           asm_comment(syntax, "The RGB of colour numbers 0 to 15.") +
           asm_exported_label(syntax, palette, kPaletteBytes);
    for (int k = 0; k < kColours; ++k) {
        const unsigned char rgb[] = {b.palette[k].r, b.palette[k].g, b.palette[k].b};
        out += asm_byte_line(syntax, rgb, sizeof rgb);
    }
    // The size is for all sprites together: a packed one is 16 rows of 8 bytes, 128, so 3 take
    // 384.
    out += "\n" + asm_comment(syntax, layout(b) + ".") +
           asm_exported_label(syntax, sprites, b.sprites.size() * sprite_bytes(b.packed));
    for (std::size_t k = 0; k < b.sprites.size(); ++k)
        out += asm_comment(syntax, n.sprites[k]) + asm_rows(b.sprites[k], b.packed, syntax);
    return out + "\n" + asm_guard_end(syntax);
}

}  // namespace host::convert
