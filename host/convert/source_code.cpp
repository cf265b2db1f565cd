// The C and assembler writers.
#include "host/convert/source_code.h"

#include <cstdio>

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

}  // namespace

std::string identifier_of(std::string_view stem) {
    std::string id;
    for (char c : stem) id += letter(c) || digit(c) ? c : '_';
    if (id.empty() || digit(id[0])) id.insert(0, "_");
    return id;
}

std::string c_source(const Sprite& s, std::string_view name, bool packed) {
    std::string text = "/* A 16 x 16 sprite of colour numbers, rows top to bottom";
    text += packed ? ", two pixels a byte, the left one in the high nibble. */\n"
                   : ", one pixel a byte. */\n";
    char line[16];
    std::snprintf(line, sizeof line, "[16][%d]", packed ? kPackedRow : kSpriteSide);
    text += "static const unsigned char " + std::string(name) + line + " = {\n";
    for (int y = 0; y < kSpriteSide; ++y) {
        uint8_t bytes[kSpriteSide];
        int n = row_bytes(s, y, packed, bytes);
        text += "    {";
        for (int k = 0; k < n; ++k) {
            std::snprintf(line, sizeof line, "%s0x%02X", k == 0 ? "" : ", ", bytes[k]);
            text += line;
        }
        text += y + 1 < kSpriteSide ? "},\n" : "}\n";
    }
    text += "};\n";
    return text;
}

std::string asm_source(const Sprite& s, std::string_view name, bool packed) {
    std::string text = "; A 16 x 16 sprite of colour numbers, rows top to bottom";
    text += packed ? ", two pixels a byte, the left one in the high nibble.\n" : ", one pixel a byte.\n";
    text += std::string(name) + ":\n";
    char item[16];
    for (int y = 0; y < kSpriteSide; ++y) {
        uint8_t bytes[kSpriteSide];
        int n = row_bytes(s, y, packed, bytes);
        text += "    db ";
        for (int k = 0; k < n; ++k) {
            std::snprintf(item, sizeof item, "%s0%02Xh", k == 0 ? "" : ", ", bytes[k]);
            text += item;
        }
        text += "\n";
    }
    return text;
}

}  // namespace host::convert
