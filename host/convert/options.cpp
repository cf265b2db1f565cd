// Parsing and checking the converter's command line: everything wrong with
// it is found before any file is touched.
#include "host/convert/options.h"

#include "host/convert/formats.h"
#include "host/convert/output_file.h"

namespace host::convert {
namespace {

struct TextOption {
    const char* name;
    std::string ConvertOptions::*target;
};
constexpr TextOption kTextOptions[] = {
    {"--to", &ConvertOptions::to},           {"-o", &ConvertOptions::out_dir},
    {"--sheet", &ConvertOptions::output},    {"--slice", &ConvertOptions::slice},
    {"--data", &ConvertOptions::data},       {"--palette", &ConvertOptions::palette},
    {"--palette-out", &ConvertOptions::palette_out},
};

struct NumberOption {
    const char* name;
    int ConvertOptions::*target;
    int least, most;
};
constexpr int kMostColumns = 4096;
constexpr NumberOption kNumberOptions[] = {
    {"--columns", &ConvertOptions::columns, 1, kMostColumns},
    {"--gap", &ConvertOptions::gap, 0, kMostGap},
    {"--scale", &ConvertOptions::scale, 1, kMostScale},
    {"--transparent", &ConvertOptions::transparent, 0, 15},
};

struct FlagOption {
    const char* name;
    bool ConvertOptions::*target;
};
constexpr FlagOption kFlags[] = {
    {"--nearest", &ConvertOptions::nearest},
    {"--by-index", &ConvertOptions::by_index},
    {"--packed", &ConvertOptions::packed},
    {"--skip-empty", &ConvertOptions::skip_empty},
    {"--keep-going", &ConvertOptions::keep_going},
    {"--help", &ConvertOptions::help},
    {"-h", &ConvertOptions::help},
};

bool parse_number(const std::string& text, int& out) {
    if (text.empty() || text.size() > 6) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool writes_pictures(const std::string& ext) { return info(format_of_extension(ext)).picture_out; }

// Which of the five ways the command is used, and whether the options fit it.
bool choose_mode(ConvertOptions& o, std::string& error) {
    if (!o.output.empty() && !o.slice.empty()) return error = "--sheet and --slice cannot be used together", false;
    if (!o.data.empty() && o.output.empty()) return error = "--data needs --sheet", false;
    if (!o.output.empty()) {
        o.mode = Mode::Sheet;
        if (format_of_path(o.output) != Format::Png) return error = "a sheet is a .png file: " + shown(o.output), false;
        if (o.inputs.empty()) return error = "--sheet needs the sprites to put on it", false;
        if (!o.to.empty() || !o.out_dir.empty()) return error = "--sheet writes one file; --to and -o do not apply", false;
        if (!o.data.empty() && clash_key(o.data) == clash_key(o.output))
            return error = "--data and --sheet name the same file: " + shown(o.output), false;
        return true;
    }
    if (!o.slice.empty()) {
        o.mode = Mode::Slice;
        if (!o.inputs.empty()) return error = "--slice cuts one sheet; give no other inputs", false;
        if (o.to.empty()) return error = "--slice needs --to FORMAT", false;
        if (!writes_pictures(o.to)) return error = "cannot write pictures as ." + o.to, false;
        return true;
    }
    if (!o.to.empty()) {
        o.mode = Mode::Batch;
        if (!writes_pictures(o.to)) return error = "cannot write pictures as ." + o.to, false;
        if (o.inputs.empty()) return error = "--to needs files to convert", false;
        return true;
    }
    if (!o.out_dir.empty()) return error = "-o needs --to FORMAT", false;
    if (o.inputs.empty()) {
        if (o.palette_out.empty()) return error = "nothing to convert", false;
        o.mode = Mode::PaletteOnly;
        return true;
    }
    if (o.inputs.size() != 2) return error = "give an input and an output, or --to FORMAT for many inputs", false;
    o.mode = Mode::OneFile;
    o.output = o.inputs[1];
    o.inputs.pop_back();
    if (!info(format_of_path(o.output)).picture_out) return error = "cannot write pictures to " + shown(o.output), false;
    return true;
}

}  // namespace

bool parse_convert_options(const std::vector<std::string>& args, ConvertOptions& o, std::string& error) {
    bool only_inputs = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (only_inputs || a.empty() || a[0] != '-' || a == "-") {
            o.inputs.push_back(a);
            continue;
        }
        if (a == "--") {
            only_inputs = true;
            continue;
        }
        bool known = false;
        for (const FlagOption& f : kFlags) {
            if (a != f.name) continue;
            known = true;
            o.*f.target = true;
        }
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return error = "option " + a + " needs a value", false;
            out = args[++i];
            return true;
        };
        for (const TextOption& t : kTextOptions) {
            if (a != t.name) continue;
            known = true;
            if (!value(o.*t.target)) return false;
            if ((o.*t.target).empty()) return error = "option " + a + " needs a value", false;
        }
        for (const NumberOption& n : kNumberOptions) {
            if (a != n.name) continue;
            known = true;
            std::string text;
            if (!value(text)) return false;
            int v = 0;
            if (!parse_number(text, v) || v < n.least || v > n.most)
                return error = "option " + a + " takes a number from " + std::to_string(n.least) + " to " +
                               std::to_string(n.most) + ", not " + text,
                       false;
            o.*n.target = v;
        }
        if (!known) return error = "unknown option " + shown(a), false;
    }
    if (o.help) return true;
    if (!o.palette_out.empty() && info(format_of_path(o.palette_out)).picture_in)
        return error = "--palette-out writes a palette or source code, not a picture: " + o.palette_out, false;
    if (!o.to.empty() && o.to[0] == '.') o.to.erase(0, 1);
    return choose_mode(o, error);
}

std::string convert_usage() {
    return "usage: mosaiko convert [options] INPUT OUTPUT\n"
           "       mosaiko convert [options] --to FORMAT [-o DIR] INPUT...\n"
           "       mosaiko convert [options] --sheet SHEET.png [--columns N] [--gap PX] [--data MAP.json]\n"
           "                                [--keep-going] INPUT...\n"
           "       mosaiko convert [options] --slice SHEET.png --to FORMAT [-o DIR] [--skip-empty] [--keep-going]\n"
           "       mosaiko convert --palette-out FILE [--palette FILE]\n"
           "\n"
           "Formats by extension: .gra .gfx .asc .inc .png (read and write), .c .h .asm .s\n"
           "(write); palettes .gpl .pal .hex, or 16 bytes of palette registers.\n"
           "\n"
           "  --to FORMAT          each input to FORMAT, named after it, into -o DIR (default: beside it)\n"
           "  --sheet SHEET.png    all inputs on one sheet of 16 x 16 cells, in the order given\n"
           "  --columns N          cells across the sheet (default: up to 16)\n"
           "  --gap PX             pixels between cells (on --sheet and --slice)\n"
           "  --data MAP.json      each cell's name and rectangle\n"
           "  --slice SHEET.png    one file per cell, named SHEET_rROW_cCOLUMN\n"
           "  --skip-empty         no file for a cell all of one colour\n"
           "  --keep-going         a sheet keeps an empty cell for an input that failed, a slice\n"
           "                       writes the cells that did not (otherwise neither writes anything)\n"
           "  --scale N            PNG pixels per picture pixel, out and in\n"
           "  --palette FILE       the colours of colour numbers 0 to 15 in PNGs\n"
           "  --palette-out FILE   the palette in use, in the format of FILE's extension (.c, .asm: a table)\n"
           "  --transparent N      colour number N is transparent in PNGs\n"
           "  --nearest            a PNG colour not in the palette takes the nearest one\n"
           "  --by-index           an indexed PNG of up to 16 colours is read by index, whatever its colours\n"
           "  --packed             C and assembler: two pixels a byte, left in the high nibble\n"
           "\n"
           "Exit status: 0 when everything was converted, 1 when any input failed,\n"
           "2 for a bad command line.\n";
}

}  // namespace host::convert
