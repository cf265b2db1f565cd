// One run of the converter: each input read, each output written whole, one
// line for every failure and a count at the end.
#include "host/convert/convert.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>

#include "host/convert/editor_files.h"
#include "host/convert/formats.h"
#include "host/convert/input_names.h"
#include "host/convert/options.h"
#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"
#include "host/convert/source_code.h"

namespace host::convert {
namespace {

namespace fs = std::filesystem;

std::string with_digits(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

class Run {
public:
    explicit Run(const ConvertOptions& o) : o_(o) {
        reading_.nearest = o.nearest;
        reading_.by_index = o.by_index;
        reading_.transparent = o.transparent;
        reading_.palette = machine_palette();
    }

    int go() {
        for (const std::string& in : o_.inputs) add_input(in);
        if (!o_.slice.empty()) add_input(o_.slice);
        if (!o_.palette.empty()) add_input(o_.palette);
        try {
            if (load_palette()) {  // without its palette no PNG can be read or written
                write_palette();
                switch (o_.mode) {
                    case Mode::PaletteOnly: break;
                    case Mode::OneFile: convert_one(o_.inputs[0], o_.output); break;
                    case Mode::Batch: convert_each(); break;
                    case Mode::Sheet: make_sheet(); break;
                    case Mode::Slice: cut_sheet(); break;
                }
            }
        } catch (const std::bad_alloc&) {
            // What the limits on sizes leave: the run stops, and what it had not put in place is not written.
            std::cerr << "mosaiko convert: out of memory\n";
            ++failed_;
        }
        std::cerr.flush();
        std::cout << "mosaiko convert: " << converted_ << (converted_ == 1 ? " file" : " files") << " converted, "
                  << failed_ << " failed\n";
        return failed_ != 0 ? kConvertFailedStatus : 0;
    }

private:
    bool fail(const std::string& path, const std::string& why) {
        std::cerr << "mosaiko convert: " << shown(path) << ": " << why << "\n";
        ++failed_;
        return false;
    }

    void add_input(const std::string& typed) {
        std::string found, why;
        if (find_input(typed, found, why)) inputs_.add(found);
    }

    // An input's bytes, at most `most` of them (and one more to tell that
    // there were more), from the file of its name in whatever case.
    static bool read_input(const std::string& typed, std::size_t most, std::vector<uint8_t>& bytes, std::string& why) {
        std::string found;
        return find_input(typed, found, why) && read_whole(found, most, bytes, why);
    }

    EditorMachine& machine() {
        if (!machine_) machine_ = std::make_unique<EditorMachine>();
        return *machine_;
    }

    // The palette format of a path: one of the three text formats, or for
    // any other extension the register dump.
    static Format palette_format(const std::string& path) {
        Format f = format_of_path(path);
        return info(f).palette ? f : Format::Unknown;
    }

    bool load_palette() {
        if (o_.palette.empty()) return true;
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_input(o_.palette, kMostPaletteBytes, bytes, why) ||
            !parse_palette(palette_format(o_.palette), bytes, reading_.palette, why))
            return fail(o_.palette, why);
        return true;
    }

    void write_palette() {
        if (o_.palette_out.empty()) return;
        std::vector<uint8_t> bytes;
        std::string why;
        Format f = format_of_path(o_.palette_out);
        if (f != Format::C && f != Format::Asm) f = palette_format(o_.palette_out);
        if (!format_palette(f, reading_.palette, stem_of(o_.palette_out), bytes, why)) fail(o_.palette_out, why);
        else if (write_output(o_.palette_out, bytes)) ++converted_;
    }

    bool write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
        return write_outputs({{path, &bytes}});
    }

    // Outputs that belong together: all of them or none.
    bool write_outputs(const std::vector<Output>& outputs) {
        for (const Output& out : outputs)
            if (inputs_.contains(out.path)) return fail(out.path, "refused: it is one of the inputs");
        std::string failed, why;
        if (!write_together(outputs, failed, why)) return fail(failed, why);
        return true;
    }

    // A PNG's bytes, at most as many as a PNG may have.
    bool read_png_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
        if (!read_input(path, kMostPngBytes, bytes, why)) return false;
        if (bytes.size() <= kMostPngBytes) return true;
        why = "cannot be read: larger than the " + std::to_string(kMostPngBytes >> 20) + " MiB a PNG may have";
        return false;
    }

    // A picture read from a file: a whole PNG, reduced by the scale.
    bool read_picture(const std::string& path, Picture& out) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_png_file(path, bytes, why) || !decode_png(bytes, reading_, out, why)) return fail(path, why);
        return true;
    }

    bool read_sprite(const std::string& path, Sprite& out) {
        Format f = format_of_path(path);
        if (!info(f).picture_in) return fail(path, "cannot be read: not a .gra, .gfx, .asc, .inc or .png file");
        std::vector<uint8_t> bytes;
        std::string why;
        if (f != Format::Png) {
            if (!read_input(path, editor_file_bytes(f), bytes, why)) return fail(path, why);
            return machine().read(f, bytes, out, why) || fail(path, why);
        }
        if (!read_png_file(path, bytes, why)) return fail(path, why);
        Picture p;
        if (!decode_png(bytes, reading_, p, why)) return fail(path, why);
        int side = kSpriteSide * o_.scale;
        if (p.width != side || p.height != side)
            return fail(path, "wrong size: " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                                  ", a sprite is " + std::to_string(side) + " x " + std::to_string(side) +
                                  (o_.scale > 1 ? " at --scale " + std::to_string(o_.scale) : "") +
                                  scale_hint(p.width, p.height));
        SheetGrid one;
        one.scale = o_.scale;
        if (!cell_sprite(p, one, 0, 0, out, why)) return fail(path, why);
        return true;
    }

    // The scale at which a PNG of this size is one sprite, if there is one.
    static std::string scale_hint(int width, int height) {
        int scale = width / kSpriteSide;
        if (width != height || width % kSpriteSide != 0 || scale < 1 || scale > kMostScale) return "";
        return ": try --scale " + std::to_string(scale);
    }

    bool encode(const std::string& path, const Sprite& s, std::vector<uint8_t>& out) {
        Format f = format_of_path(path);
        std::string why, text;
        switch (f) {
            case Format::Gra:
            case Format::Gfx:
            case Format::Asc:
            case Format::Inc: out = machine().write(f, s, stem_of(path)); return true;
            case Format::Png:
                if (!encode_png(enlarge(picture_of(s), o_.scale), reading_.palette, o_.transparent, out, why))
                    return fail(path, why);
                return true;
            case Format::C: text = c_source(s, identifier_of(stem_of(path), f), o_.packed); break;
            case Format::Asm: text = asm_source(s, identifier_of(stem_of(path), f), o_.packed); break;
            default: return fail(path, "cannot write pictures to this kind of file");
        }
        out.assign(text.begin(), text.end());
        return true;
    }

    bool write_sprite(const std::string& path, const Sprite& s) {
        std::vector<uint8_t> bytes;
        if (!encode(path, s, bytes) || !write_output(path, bytes)) return false;
        ++converted_;
        return true;
    }

    void convert_one(const std::string& in, const std::string& out) {
        Sprite s;
        if (read_sprite(in, s)) write_sprite(out, s);
    }

    // Where the outputs of an input go.
    fs::path output_path_dir(const std::string& beside) const {
        return o_.out_dir.empty() ? fs::path(beside).parent_path() : fs::path(o_.out_dir);
    }

    // The same; -o DIR is made when it is missing.
    fs::path output_dir(const std::string& beside) {
        fs::path dir = output_path_dir(beside);
        if (dir.empty() || dir == made_dir_) return dir;
        std::error_code ec;
        fs::create_directories(dir, ec);
        made_dir_ = dir;
        return dir;
    }

    // Inputs whose outputs would be one file (on a disk that folds case, too)
    // are refused before anything is written; the others are converted.
    void convert_each() {
        std::vector<std::string> outputs;
        std::map<std::string, std::size_t> first_of;
        std::vector<bool> clashes(o_.inputs.size(), false);
        for (std::size_t k = 0; k < o_.inputs.size(); ++k) {
            const std::string& in = o_.inputs[k];
            outputs.push_back((output_path_dir(in) / (stem_of(in) + "." + o_.to)).string());
            auto [at, fresh] = first_of.emplace(clash_key(outputs.back()), k);
            if (fresh) continue;
            clashes[k] = true;
            if (!clashes[at->second]) fail(o_.inputs[at->second], "refused: " + shown(in) + " would be written to " +
                                                                     shown(outputs.back()) + " too");
            clashes[at->second] = true;
            fail(in, "refused: " + shown(o_.inputs[at->second]) + " would be written to " + shown(outputs.back()) +
                         " too");
        }
        for (std::size_t k = 0; k < o_.inputs.size(); ++k)
            if (!clashes[k]) convert_one(o_.inputs[k], (output_dir(o_.inputs[k]) / fs::path(outputs[k]).filename()).string());
    }

    // A sheet whose size is over the limits is refused before anything is
    // read or allocated; one with an input that failed is not written, so
    // that no later sprite moves into its cell (--keep-going leaves the cell
    // empty instead). The sheet and its map are written both or neither.
    void make_sheet() {
        SheetGrid g = grid_for(o_.inputs.size(), o_.columns, o_.scale, o_.gap);
        std::string why;
        if (!png_can_hold(g.width(), g.height(), why)) {
            fail(o_.output, why);
            return;
        }
        if (!o_.data.empty() && same_file(o_.data, o_.output)) {
            fail(o_.data, "refused: --data and --sheet name the same file");
            return;
        }
        uint8_t background = static_cast<uint8_t>(o_.transparent == kNoTransparent ? 0 : o_.transparent);
        Sprite empty;
        empty.pixels.fill(background);
        std::vector<Sprite> sprites;
        std::vector<std::string> names;
        int read = 0;
        for (const std::string& in : o_.inputs) {
            Sprite s;
            if (read_sprite(in, s)) ++read;
            else s = empty;
            sprites.push_back(s);
            names.push_back(stem_of(in));
        }
        if (read < static_cast<int>(sprites.size()) && !o_.keep_going) {
            fail(o_.output, "not written: " + std::to_string(sprites.size() - read) +
                                " of its inputs failed (--keep-going leaves their cells empty)");
            return;
        }
        if (read == 0) return;
        std::vector<uint8_t> bytes;
        if (!encode_png(compose_sheet(sprites, g, background), reading_.palette, o_.transparent, bytes, why)) {
            fail(o_.output, why);
            return;
        }
        std::vector<Output> outputs = {{o_.output, &bytes}};
        std::vector<uint8_t> json;
        if (!o_.data.empty()) {
            std::string text = sheet_json(fs::path(o_.output).filename().string(), names, g);
            json.assign(text.begin(), text.end());
            outputs.push_back({o_.data, &json});
        }
        if (write_outputs(outputs)) converted_ += read;
    }

    // The gap with which a sheet of this size is a whole number of cells, if there is one.
    std::string gap_hint(int width, int height) const {
        int gap = fitting_gap(width, height, o_.scale, kMostGap);
        return gap < 0 ? "" : ": try --gap " + std::to_string(gap);
    }

    void cut_sheet() {
        Picture sheet;
        if (!read_picture(o_.slice, sheet)) return;
        SheetGrid g;
        if (!grid_of(sheet.width, sheet.height, o_.scale, o_.gap, g)) {
            int cell = kSpriteSide * o_.scale;
            fail(o_.slice, "wrong size: " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                               " is not a whole number of " + std::to_string(cell) + " x " + std::to_string(cell) +
                               " cells" + (o_.gap > 0 ? " with gaps of " + std::to_string(o_.gap) : "") +
                               gap_hint(sheet.width, sheet.height));
            return;
        }
        // Every cell is cut before any is written: a cell that fails stops
        // the slice, unless --keep-going, which writes the others.
        std::string stem = stem_of(o_.slice);
        int row_digits = static_cast<int>(std::to_string(g.rows - 1).size());
        int column_digits = static_cast<int>(std::to_string(g.columns - 1).size());
        std::vector<std::pair<std::string, Sprite>> cells;
        int failed = 0;
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.columns; ++c) {
                std::string name = stem + "_r" + with_digits(r, row_digits) + "_c" + with_digits(c, column_digits);
                Sprite s;
                std::string why;
                if (!cell_sprite(sheet, g, c, r, s, why)) {
                    fail(o_.slice, "cell " + shown(name) + ": " + why);
                    ++failed;
                    continue;
                }
                if (o_.skip_empty && one_colour(s)) continue;
                cells.emplace_back(name, s);
            }
        }
        if (failed > 0 && !o_.keep_going) {
            fail(o_.slice, "nothing written: " + std::to_string(failed) +
                               (failed == 1 ? " cell" : " cells") + " failed (--keep-going writes the others)");
            return;
        }
        fs::path dir = output_dir(o_.slice);
        for (const auto& [name, s] : cells) write_sprite((dir / (name + "." + o_.to)).string(), s);
    }

    const ConvertOptions& o_;
    PngReading reading_;
    InputFiles inputs_;
    std::unique_ptr<EditorMachine> machine_;
    fs::path made_dir_;
    int converted_ = 0;
    int failed_ = 0;
};

}  // namespace

int convert_main(const std::vector<std::string>& args) {
    ConvertOptions o;
    std::string error;
    if (!parse_convert_options(args, o, error)) {
        std::cerr << "mosaiko convert: " << error << " (try mosaiko convert --help)\n";
        return kConvertUsageStatus;
    }
    if (o.help) {
        std::cout << convert_usage();
        return 0;
    }
    return Run(o).go();
}

}  // namespace host::convert
