// The C and assembler writers.
#include "host/convert/source_code.h"


namespace host::convert {
namespace {

constexpr int kPackedRow = kSpriteSide / 2;

// The bytes of row y: 16 colour numbers, or 8 bytes of two.
int row_bytes(const Sprite& s, int y, bool packed, uint8_t* out) {
    if (!packed) {
        for (int x = 0; x < kSpriteSide; ++x) out[x] = s.at(x, y);
        return kSpriteSide;
    }
    for (int k = 0; k < kPackedRow; ++k) out[k] = static_cast<uint8_t>(s.at(2 * k, y) << 4 | s.at(2 * k + 1, y));
    return kPackedRow;
}

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// How a language writes the rows: each row's opening, what comes before and
// after each byte in hex, and what closes the row, the last row apart.
struct RowStyle {
    const char* open;
    const char* before;
    const char* after;
    const char* close;
    const char* last_close;
};
constexpr RowStyle kCRows = {"    {", "0x", "", "},\n", "}\n"};
constexpr RowStyle kAsmRows = {"    db ", "0", "h", "\n", "\n"};
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string rows(const Sprite& s, bool packed, const RowStyle& style) {
    std::string text;
    for (int y = 0; y < kSpriteSide; ++y) {
        uint8_t bytes[kSpriteSide];
        int n = row_bytes(s, y, packed, bytes);
        text += style.open;
        for (int k = 0; k < n; ++k) {
            if (k != 0) text += ", ";
            text += style.before;
            text += kHexDigits[bytes[k] >> 4];
            text += kHexDigits[bytes[k] & 0xF];
            text += style.after;
        }
        text += y + 1 < kSpriteSide ? style.close : style.last_close;
    }
    return text;
}

std::string layout(bool packed) {
    return std::string("A 16 x 16 sprite of colour numbers, rows top to bottom, ") +
           (packed ? "two pixels a byte, the left one in the high nibble." : "one pixel a byte.");
}

}  // namespace

std::string identifier_of(std::string_view stem) {
    std::string id;
    for (char c : stem) id += letter(c) || digit(c) ? c : '_';
    if (id.empty() || digit(id[0])) id.insert(0, "_");
    return id;
}

std::string c_source(const Sprite& s, std::string_view name, bool packed) {
    std::string dims = "[16][" + std::to_string(packed ? kPackedRow : kSpriteSide) + "]";
    return "/* " + layout(packed) + " */\nstatic const unsigned char " + std::string(name) + dims + " = {\n" +
           rows(s, packed, kCRows) + "};\n";
}

std::string asm_source(const Sprite& s, std::string_view name, bool packed) {
    return "; " + layout(packed) + "\n" + std::string(name) + ":\n" + rows(s, packed, kAsmRows);
}

std::string c_rows(const Sprite& s, bool packed) { return rows(s, packed, kCRows); }

std::string asm_rows(const Sprite& s, bool packed) { return rows(s, packed, kAsmRows); }

}  // namespace host::convert
