// Palette files: GIMP's .gpl, JASC-PAL .pal, .hex (one RRGGBB a line), a PNG
// of 16 colour cells and the register dump of the headless runner; the text
// formats read line by line with line numbers.
#include "host/convert/palette.h"

#include <cstdio>
#include <set>

#include "host/convert/source_code.h"
#include "host/display/png_reader.h"

namespace host::convert {
namespace {

constexpr std::size_t kRegisterDumpBytes = 16;

// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into the caller's text, which must outlive them. A line end at the very end
    // adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string line_error(std::size_t n, const std::string& what) { return "line " + std::to_string(n + 1) + ": " + what; }

// Three decimal numbers 0 to 255 separated by blanks; the rest of the line
// (a colour's name in GIMP's files) is left in `rest`.
bool parse_rgb(std::string_view s, platform::Rgb& c, std::string_view& rest) {
    int v[3];
    // Each round skips blanks, reads one number into its place in v and cuts it off the front of
    // s.
    for (int& n : v) {
        s = trim(s);
        std::size_t k = 0;
        n = 0;
        while (k < s.size() && k < 4 && s[k] >= '0' && s[k] <= '9') n = n * 10 + (s[k++] - '0');
        // The digit loop goes on to a fourth digit only so that it can be refused here: "0255"
        // fails although its value would fit, while "007" is accepted. It also keeps n from
        // overflowing.
        if (k == 0 || k > 3 || n > 255) return false;
        // A number must end at a blank or at the end of the line, so "12,13,14" fails.
        if (k < s.size() && s[k] != ' ' && s[k] != '\t') return false;
        s.remove_prefix(k);
    }
    c = {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2])};
    // For "255 0 0  Red" this leaves "Red"; the caller decides whether such a remainder is
    // allowed.
    rest = trim(s);
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits in either case, with or without a leading "#". "#1A2b3C" gives 26, 43 and 60:
// the first pair is 1 << 4 | 10.
bool parse_hex(std::string_view s, platform::Rgb& c) {
    if (!s.empty() && s[0] == '#') s.remove_prefix(1);
    if (s.size() != 6) return false;
    uint8_t v[3];
    for (int k = 0; k < 3; ++k) {
        int hi = hex_digit(s[2 * k]), lo = hex_digit(s[2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<uint8_t>(hi << 4 | lo);
    }
    c = {v[0], v[1], v[2]};
    return true;
}

std::string count_error(std::size_t count) { return "has " + std::to_string(count) + " colours, needs 16"; }

// Collects colours into the palette, counting on past 16 so that a file of
// another size is refused with the number of colours it has.
struct Collector {
    Palette& out;
    std::size_t count = 0;
    void add(platform::Rgb c) {
        if (count < out.size()) out[count] = c;
        ++count;
    }
    bool done(std::string& why) const {
        if (count == out.size()) return true;
        why = count_error(count);
        return false;
    }
};

bool parse_gpl(const std::vector<std::string_view>& lines, Collector& col, std::string& why) {
    if (lines.empty() || trim(lines[0]) != "GIMP Palette") {
        why = line_error(0, "not \"GIMP Palette\"");
        return false;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        std::string_view l = trim(lines[n]);
        if (l.empty() || l[0] == '#' || l.substr(0, 5) == "Name:" || l.substr(0, 8) == "Columns:") continue;
        platform::Rgb c;
        std::string_view name;
        if (!parse_rgb(l, c, name)) {
            why = line_error(n, "not three numbers 0 to 255");
            return false;
        }
        col.add(c);
    }
    return col.done(why);
}

bool parse_jasc(const std::vector<std::string_view>& lines, Collector& col, std::string& why) {
    const char* header[] = {"JASC-PAL", "0100"};
    for (std::size_t n = 0; n < 2; ++n) {
        if (n >= lines.size() || trim(lines[n]) != header[n]) {
            why = line_error(n, std::string("not \"") + header[n] + "\"");
            return false;
        }
    }
    std::string_view count = lines.size() < 3 ? std::string_view{} : trim(lines[2]);
    if (count != "16") {
        bool digits =
            !count.empty() && count.size() < 9 && count.find_first_not_of("0123456789") == std::string_view::npos;
        why = digits ? count_error(std::stoul(std::string(count))) : line_error(2, "the count of colours must be 16");
        return false;
    }
    for (std::size_t n = 3; n < lines.size(); ++n) {
        std::string_view l = trim(lines[n]);
        if (l.empty() && n + 1 == lines.size()) break;
        platform::Rgb c;
        std::string_view rest;
        if (!parse_rgb(l, c, rest) || !rest.empty()) {
            why = line_error(n, "not three numbers 0 to 255");
            return false;
        }
        col.add(c);
    }
    return col.done(why);
}

bool parse_hexlines(const std::vector<std::string_view>& lines, Collector& col, std::string& why) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view l = trim(lines[n]);
        if (l.empty()) continue;
        platform::Rgb c;
        if (!parse_hex(l, c)) {
            why = line_error(n, "not a colour RRGGBB");
            return false;
        }
        col.add(c);
    }
    return col.done(why);
}

// The register whose colour this is, or -1.
int register_of(platform::Rgb c) {
    // The search goes upwards, so if two values showed the same colour the lower would be
    // returned.
    for (int v = 0; v < kColours; ++v) {
        const platform::Rgb& k = platform::kRgbiColours[v];
        if (k.r == c.r && k.g == c.g && k.b == c.b) return v;
    }
    return -1;
}

// The ways 16 equal cells make a picture, as columns x rows: strips first,
// then the grids.
constexpr std::pair<std::size_t, std::size_t> kCellLayouts[] = {{16, 1}, {1, 16}, {8, 2}, {2, 8}, {4, 4}};

uint32_t rgb_at(const PngPixels& px, std::size_t x, std::size_t y) {
    const uint8_t* p = &px.pixels[4 * (y * px.width + x)];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// Whether every cell of the layout is of one colour; the cells' colours in
// reading order when they are.
bool cells_of(const PngPixels& px, std::size_t columns, std::size_t rows, Palette& out) {
    if (px.width % columns != 0 || px.height % rows != 0) return false;
    const std::size_t w = px.width / columns, h = px.height / rows;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            uint32_t colour = rgb_at(px, c * w, r * h);
            for (std::size_t y = r * h; y < (r + 1) * h; ++y)
                for (std::size_t x = c * w; x < (c + 1) * w; ++x)
                    if (rgb_at(px, x, y) != colour) return false;
            out[r * columns + c] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                    static_cast<uint8_t>(colour)};
        }
    return true;
}

// A PNG such as palette sites offer: a strip or a grid of 16 equal cells,
// each of one colour, colour numbers in reading order. Square cells are
// looked for first: a strip of 8 square cells also splits into 16 halves of
// one colour each, which only a picture of 16 colours is taken to be. Any
// other picture is refused with the number of colours it has.
bool parse_png_palette(const std::vector<uint8_t>& bytes, Palette& out, std::string& why) {
    host::PngPixelReading how;
    how.max_pixels = kMostPalettePngPixels;
    PngPixels px;
    if (!host::read_png_pixels(bytes, how, px, why)) return false;
    if (px.width == 0 || px.height == 0 || px.indexed) {
        why = "not a picture of colour cells";
        return false;
    }
    for (auto [columns, rows] : kCellLayouts)
        if (px.width / columns == px.height / rows && cells_of(px, columns, rows, out)) return true;
    std::set<uint32_t> colours;
    for (std::size_t y = 0; y < px.height; ++y)
        for (std::size_t x = 0; x < px.width; ++x) colours.insert(rgb_at(px, x, y));
    if (colours.size() != out.size()) {
        why = count_error(colours.size());
        return false;
    }
    for (auto [columns, rows] : kCellLayouts)
        if (cells_of(px, columns, rows, out)) return true;
    why = "not a strip or grid of 16 equal cells, each of one colour";
    return false;
}

}  // namespace

Format palette_format_of_path(std::string_view path) {
    Format f = format_of_path(path);
    return info(f).palette || f == Format::Png ? f : Format::Unknown;
}

Palette machine_palette() {
    Palette p;
    auto regs = platform::default_palette();
    // Two lookups: the colour number selects a register, and the register's value selects the RGB
    // colour. The mask keeps that second index within 0 to 15.
    for (int k = 0; k < kColours; ++k) p[k] = platform::kRgbiColours[regs[k] & 15];
    return p;
}

bool parse_palette(Format f, const std::vector<uint8_t>& bytes, Palette& out, std::string& why) {
    if (f == Format::Unknown) {
        if (bytes.size() != kRegisterDumpBytes) {
            why = "not a palette: " + std::to_string(bytes.size()) +
                  " bytes, and a file not named .gpl, .pal or .hex must be the 16 palette register values";
            return false;
        }
        for (std::size_t k = 0; k < kRegisterDumpBytes; ++k) {
            if (bytes[k] > 15) {
                why = "register " + std::to_string(k) + " holds " + std::to_string(bytes[k]) +
                      ", not a colour value 0 to 15";
                return false;
            }
            out[k] = platform::kRgbiColours[bytes[k]];
        }
        return true;
    }
    if (f == Format::Png) {
        Palette p;
        if (!parse_png_palette(bytes, p, why)) return false;
        out = p;
        return true;
    }
    std::vector<std::string_view> lines = lines_of({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    Palette p;
    Collector col{p};
    bool ok = f == Format::Gpl       ? parse_gpl(lines, col, why)
              : f == Format::JascPal ? parse_jasc(lines, col, why)
                                     : parse_hexlines(lines, col, why);
    if (ok) out = p;
    return ok;
}

bool format_palette(Format f, const Palette& p, std::string_view name, std::vector<uint8_t>& out, std::string& why,
                    const SourceStyle& style) {
    // Built as a plain string: the page links this too, and a string stream
    // would bring the whole of the C++ locale machinery with it.
    std::string s;
    char line[64];  // room for the longest count
    switch (f) {
        case Format::Gpl:
            s.append("GIMP Palette\nName: ").append(name).append("\nColumns: 16\n#\n");
            for (std::size_t k = 0; k < p.size(); ++k) {
                std::snprintf(line, sizeof line, "%3u %3u %3u\tcolour %zu\n", p[k].r, p[k].g, p[k].b, k);
                s += line;
            }
            break;
        case Format::JascPal:
            s += "JASC-PAL\r\n0100\r\n16\r\n";
            for (const platform::Rgb& c : p)
                s += std::to_string(c.r) + ' ' + std::to_string(c.g) + ' ' + std::to_string(c.b) + "\r\n";
            break;
        case Format::HexPal:
            for (const platform::Rgb& c : p) {
                std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
                s += line;
            }
            break;
        case Format::C: s += c_palette(p, identifier_of(name, f), style); break;
        case Format::Asm: s += asm_palette(p, asm_label_of(name, style.syntax), style); break;
        default:
            out.clear();
            for (std::size_t k = 0; k < p.size(); ++k) {
                int v = register_of(p[k]);
                if (v < 0) {
                    why = "colour " + std::to_string(k) + " is not one the palette registers can show";
                    return false;
                }
                out.push_back(static_cast<uint8_t>(v));
            }
            return true;
    }
    out.assign(s.begin(), s.end());
    return true;
}

}  // namespace host::convert
