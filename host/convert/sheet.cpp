// Laying sprites out on a sheet and cutting them out again.
#include "host/convert/sheet.h"

#include <algorithm>
#include <cstdio>

namespace host::convert {
namespace {

// Places sprites in a grid of square cells and takes them out again, with the cell positions
// computed by SheetGrid, so that composing, cutting and the JSON map agree when given the same
// grid. A grid comes from a sprite count (grid_for) or from a picture's size (grid_of, and
// fitting_gap when the gap is unknown). Sprite k lies in column k % columns and row k / columns,
// in the pixels and in the JSON alike. Nothing is kept between calls.
constexpr int kDefaultColumns = 16;

}  // namespace

std::size_t utf8_length(const std::string& s, std::size_t k) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(k);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A continuation byte cannot start a sequence, and one cut off by the end of the string is
    // refused before its bytes are read.
    if (n == 0 || k + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((b(k + i) & 0xC0) != 0x80) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    unsigned cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) cp = cp << 6 | (b(k + i) & 0x3F);
    // Indexed by length, the least code point that needs so many bytes: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

SheetGrid grid_for(std::size_t n, int columns, int scale, int gap) {
    SheetGrid g;
    int most = columns > 0 ? columns : kDefaultColumns;
    // At least one column even for no sprites, as the next line divides by it. 20 sprites at the
    // default make 16 columns and (20 + 15) / 16 = 2 rows; 5 sprites make 5 columns and 1 row.
    g.columns = static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(n, static_cast<std::size_t>(most))));
    g.rows = static_cast<int>(std::max<std::size_t>(1, (n + g.columns - 1) / g.columns));
    g.scale = scale;
    g.gap = gap;
    return g;
}

bool grid_of(int width, int height, int scale, int gap, SheetGrid& out) {
    SheetGrid g;
    g.scale = scale;
    g.gap = gap;
    // With one more gap added, a side is a whole number of steps: three cells at scale 1 with gap
    // 2 take 52 pixels, and (52 + 2) / 18 = 3.
    int step = g.cell() + gap;
    if (width < g.cell() || height < g.cell() || (width + gap) % step != 0 || (height + gap) % step != 0) return false;
    g.columns = (width + gap) / step;
    g.rows = (height + gap) / step;
    out = g;
    return true;
}

int fitting_gap(int width, int height, int scale, int most) {
    SheetGrid g;
    for (int gap = 0; gap <= most; ++gap)
        if (grid_of(width, height, scale, gap, g)) return gap;
    return -1;
}

Picture compose_sheet(const std::vector<Sprite>& sprites, const SheetGrid& g, uint8_t background) {
    Picture sheet(g.width(), g.height(), background);
    int side = g.cell(), e = g.extrude;
    // Each cell with its extruded ring: a pixel outside the cell takes the
    // colour of the nearest pixel of its edge.
    auto inside = [side](int v) { return std::clamp(v, 0, side - 1); };
    // The grid needs a cell for every sprite, as nothing here checks the row. Later cells are
    // written over earlier ones, so rings stay apart only when the gap is at least twice the
    // extrusion.
    for (std::size_t k = 0; k < sprites.size(); ++k) {
        int x0 = g.x_of(static_cast<int>(k) % g.columns), y0 = g.y_of(static_cast<int>(k) / g.columns);
        for (int y = -e; y < side + e; ++y) {
            uint8_t* dst = &sheet.pixels[static_cast<std::size_t>(y0 + y) * sheet.width + x0];
            int sy = inside(y) / g.scale;
            for (int x = -e; x < side + e; ++x) dst[x] = sprites[k].at(inside(x) / g.scale, sy);
        }
    }
    return sheet;
}

bool cell_sprite(const Picture& sheet, const SheetGrid& g, int column, int row, Sprite& out, std::string& why) {
    int x0 = g.x_of(column), y0 = g.y_of(row);
    for (int j = 0; j < kSpriteSide; ++j) {
        for (int i = 0; i < kSpriteSide; ++i) {
            int bx = x0 + i * g.scale, by = y0 + j * g.scale;
            // The block's top left pixel stands for the block, and the others must equal it. On
            // failure `out` already holds the blocks before this one.
            uint8_t c = sheet.at(bx, by);
            for (int y = 0; y < g.scale; ++y) {
                for (int x = 0; x < g.scale; ++x) {
                    if (sheet.at(bx + x, by + y) == c) continue;
                    why = "the " + std::to_string(g.scale) + " x " + std::to_string(g.scale) + " block at (" +
                          std::to_string(bx) + ", " + std::to_string(by) + ") is not of one colour";
                    return false;
                }
            }
            out.at(i, j) = c;
        }
    }
    return true;
}

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        std::size_t n = utf8_length(text, k);
        if (n == 0) {
            out += "\\ufffd";
            // Only one byte is passed over, so that the next is tried as a start of its own.
            ++k;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++k;
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
            ++k;
        } else {
            out.append(text, k, n);
            k += n;
        }
    }
    return out + "\"";
}

std::string sheet_json(const std::string& image, const std::vector<std::string>& names, const SheetGrid& g) {
    std::string out = "{\n  \"image\": " + json_string(image) + ",\n  \"cells\": [";
    for (std::size_t k = 0; k < names.size(); ++k) {
        int x = g.x_of(static_cast<int>(k) % g.columns), y = g.y_of(static_cast<int>(k) / g.columns);
        out += k == 0 ? "\n" : ",\n";
        out += "    {\"name\": " + json_string(names[k]) + ", \"x\": " + std::to_string(x) +
               ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(g.cell()) +
               ", \"h\": " + std::to_string(g.cell()) + "}";
    }
    out += names.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace host::convert
