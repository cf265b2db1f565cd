// One run of the converter: each input read, each output written whole, one
// line for every failure and a count at the end.
#include "host/convert/convert.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "host/convert/editor_files.h"
#include "host/convert/formats.h"
#include "host/convert/gif_writer.h"
#include "host/convert/header_bundle.h"
#include "host/convert/options.h"
#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"
#include "host/convert/sheet_map.h"
#include "host/convert/source_code.h"
#include "host/convert/tileset.h"
#include "host/convert/watch.h"

#include <sys/stat.h>

namespace host::convert {
namespace {

namespace fs = std::filesystem;

std::string with_digits(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

// What the runs of a watch share: the machine, and the sprites of the
// editor's files as last read, known by the file's identity and time.
struct Session {
    struct Read {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        Sprite sprite;
    };
    std::unique_ptr<EditorMachine> machine;
    bool watching = false;  // outputs whose bytes have not changed are left alone
    std::map<std::string, Read> reads;
};

class Run {
public:
    Run(const ConvertOptions& o, Session& session) : o_(o), session_(session) {
        reading_.nearest = o.nearest;
        reading_.transparent = o.transparent;
        reading_.palette = machine_palette();
    }

    int go() {
        if (o_.mode == Mode::Batch || o_.mode == Mode::Collection) expand_inputs();
        for (const std::string& in : o_.inputs) inputs_.add(in);
        if (!o_.slice.empty()) inputs_.add(o_.slice);
        if (!o_.slice.empty() && !o_.data.empty()) inputs_.add(o_.data);  // the map it is cut by
        if (!o_.palette.empty()) inputs_.add(o_.palette);
        if (load_palette()) {  // without its palette no PNG can be read or written
            write_palette();
            switch (o_.mode) {
                case Mode::PaletteOnly: break;
                case Mode::OneFile: convert_one(o_.inputs[0], o_.output); break;
                case Mode::Batch: convert_each(); break;
                case Mode::Collection: collect(); break;
                case Mode::Slice: cut_sheet(); break;
            }
        }
        std::cerr.flush();
        std::cout << "mosaiko convert: " << converted_ << (converted_ == 1 ? " file" : " files") << " converted, "
                  << failed_ << " failed";
        if (session_.watching) std::cout << ", " << written_ << (written_ == 1 ? " output" : " outputs") << " written";
        std::cout << "\n";
        return failed_ != 0 ? kConvertFailedStatus : 0;
    }

private:
    // Each pattern among the inputs becomes the files it matches.
    void expand_inputs() {
        std::vector<std::string> all;
        for (const std::string& in : o_.inputs) {
            if (!is_pattern(in)) {
                all.push_back(in);
                continue;
            }
            std::vector<std::string> found = expand_pattern(in);
            if (found.empty()) fail(in, "no file matches");
            all.insert(all.end(), found.begin(), found.end());
        }
        o_.inputs = all;
    }

    bool fail(const std::string& path, const std::string& why) {
        std::cerr << "mosaiko convert: " << path << ": " << why << "\n";
        ++failed_;
        return false;
    }

    EditorMachine& machine() {
        if (!session_.machine) session_.machine = std::make_unique<EditorMachine>();
        return *session_.machine;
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
        if (!read_whole(o_.palette, bytes, why) ||
            !parse_palette(palette_format(o_.palette), bytes, reading_.palette, why))
            return fail(o_.palette, why);
        return true;
    }

    void write_palette() {
        if (o_.palette_out.empty()) return;
        std::vector<uint8_t> bytes;
        std::string why;
        Format f = palette_format(o_.palette_out);
        if (!format_palette(f, reading_.palette, stem_of(o_.palette_out), bytes, why)) fail(o_.palette_out, why);
        else if (write_output(o_.palette_out, bytes)) ++converted_;
    }

    bool write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::string why;
        if (inputs_.contains(path)) return fail(path, "refused: it is one of the inputs");
        std::vector<uint8_t> before;
        std::string unread;
        if (session_.watching && read_whole(path, before, unread) && before == bytes) return true;
        if (!write_whole(path, bytes, why)) return fail(path, why);
        ++written_;
        return true;
    }

    // A picture read from a file: a whole PNG, reduced by the scale.
    bool read_picture(const std::string& path, Picture& out) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_whole(path, bytes, why) || !decode_png(bytes, reading_, out, why)) return fail(path, why);
        return true;
    }

    bool read_sprite(const std::string& path, Sprite& out) {
        Format f = o_.from.empty() ? format_of_path(path) : format_of_extension(o_.from);
        if (!info(f).picture_in) return fail(path, "cannot be read: not a .gra, .gfx, .asc, .inc or .png file");
        if (f != Format::Png) return read_editor_file(path, f, out);
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_whole(path, bytes, why)) return fail(path, why);
        Picture p;
        if (!decode_png(bytes, reading_, p, why)) return fail(path, why);
        int side = kSpriteSide * o_.scale;
        if (p.width != side || p.height != side)
            return fail(path, "wrong size: " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                                  ", a sprite is " + std::to_string(side) + " x " + std::to_string(side) +
                                  (o_.scale > 1 ? " at --scale " + std::to_string(o_.scale) : ""));
        SheetGrid one;
        one.scale = o_.scale;
        if (!cell_sprite(p, one, 0, 0, out, why)) return fail(path, why);
        return true;
    }

    // In a watch, a file read before and unchanged since is not read again.
    bool read_editor_file(const std::string& path, Format f, Sprite& out) {
        struct stat st {};
        bool known = session_.watching && stat(path.c_str(), &st) == 0;
        auto same = [&](const Session::Read& r) {
            return r.device == st.st_dev && r.inode == st.st_ino && r.size == st.st_size &&
                   r.modified.tv_sec == st.st_mtim.tv_sec && r.modified.tv_nsec == st.st_mtim.tv_nsec;
        };
        auto it = session_.reads.find(path);
        if (known && it != session_.reads.end() && same(it->second)) {
            out = it->second.sprite;
            return true;
        }
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_whole(path, bytes, why) || !machine().read(f, bytes, out, why)) return fail(path, why);
        if (known) session_.reads[path] = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, out};
        return true;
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
            case Format::C: text = c_source(s, identifier_of(stem_of(path)), o_.packed); break;
            case Format::Asm: text = asm_source(s, identifier_of(stem_of(path)), o_.packed); break;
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

    // Where the outputs of an input go; -o DIR is made when it is missing.
    fs::path output_dir(const std::string& beside) {
        fs::path dir = o_.out_dir.empty() ? fs::path(beside).parent_path() : fs::path(o_.out_dir);
        if (dir.empty() || dir == made_dir_) return dir;
        std::error_code ec;
        fs::create_directories(dir, ec);
        made_dir_ = dir;
        return dir;
    }

    void convert_each() {
        for (const std::string& in : o_.inputs)
            convert_one(in, (output_dir(in) / (stem_of(in) + "." + o_.to)).string());
    }

    // How a file beside `map` names the sheet: its path from the map's folder.
    std::string sheet_reference(const std::string& map) const {
        fs::path sheet = fs::absolute(o_.output).lexically_normal();
        fs::path from = fs::absolute(map).lexically_normal().parent_path();
        return sheet.lexically_relative(from).generic_string();
    }

    // All inputs into the files that hold them together; each input counts
    // once when all of those are written.
    void collect() {
        std::vector<Sprite> sprites;
        std::vector<std::string> names;
        for (const std::string& in : o_.inputs) {
            Sprite s;
            if (!read_sprite(in, s)) continue;
            sprites.push_back(s);
            names.push_back(stem_of(in));
        }
        if (sprites.empty()) return;
        names = unique_names(names);
        bool written = o_.output.empty() || make_sheet(sprites, names);
        SpriteBundle bundle{stem_of(o_.header.empty() ? o_.asm_bundle : o_.header), sprites, names, reading_.palette,
                            o_.packed};
        if (!o_.gif.empty()) written = make_gif(sprites) && written;
        if (!o_.header.empty()) written = write_text(o_.header, c_header(bundle)) && written;
        if (!o_.asm_bundle.empty()) {
            bundle.name = stem_of(o_.asm_bundle);
            written = write_text(o_.asm_bundle, asm_bundle(bundle)) && written;
        }
        if (written) converted_ += static_cast<int>(sprites.size());
    }

    bool make_gif(const std::vector<Sprite>& sprites) {
        std::vector<Picture> frames;
        for (const Sprite& s : sprites) frames.push_back(enlarge(picture_of(s), o_.scale));
        GifTiming timing;
        timing.delay_cs = (frame_ms(o_) + 5) / 10;
        timing.plays = o_.loop;
        timing.transparent = o_.transparent;
        std::vector<uint8_t> bytes;
        std::string why;
        if (!encode_gif(frames, reading_.palette, timing, bytes, why)) return fail(o_.gif, why);
        return write_output(o_.gif, bytes);
    }

    bool write_text(const std::string& path, const std::string& text) {
        return write_output(path, {text.begin(), text.end()});
    }

    bool make_sheet(const std::vector<Sprite>& sprites, const std::vector<std::string>& names) {
        for (const FrameTag& t : o_.tags)
            if (static_cast<std::size_t>(t.to) >= sprites.size())
                return fail(o_.data, "--tag " + t.name + ": frame " + std::to_string(t.to) + " is past the last, " +
                                         std::to_string(sprites.size() - 1));
        SheetGrid g = grid_for(sprites.size(), o_.columns, o_.scale, o_.gap);
        uint8_t background = static_cast<uint8_t>(o_.transparent == kNoTransparent ? 0 : o_.transparent);
        std::vector<uint8_t> bytes;
        std::string why;
        if (!encode_png(compose_sheet(sprites, g, background), reading_.palette, o_.transparent, bytes, why))
            return fail(o_.output, why);
        if (!o_.data.empty()) {
            MapLayout layout = MapLayout::Hash;
            if (!o_.format.empty()) layout_named(o_.format, layout);
            SheetMap map{sheet_reference(o_.data), names, g, frame_ms(o_), o_.tags};
            std::string json = sheet_map_json(layout, map);
            if (!write_output(o_.data, {json.begin(), json.end()})) return false;
        }
        if (!o_.tileset.empty()) {
            std::string tsx = tileset_tsx(stem_of(o_.output), sheet_reference(o_.tileset), names, g);
            if (!write_output(o_.tileset, {tsx.begin(), tsx.end()})) return false;
        }
        return write_output(o_.output, bytes);
    }

    void cut_sheet() {
        Picture sheet;
        if (!read_picture(o_.slice, sheet)) return;
        if (!o_.data.empty()) {
            cut_by_map(sheet);
            return;
        }
        SheetGrid g;
        if (!grid_of(sheet.width, sheet.height, o_.scale, o_.gap, g)) {
            int cell = kSpriteSide * o_.scale;
            fail(o_.slice, "wrong size: " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                               " is not a whole number of " + std::to_string(cell) + " x " + std::to_string(cell) +
                               " cells" + (o_.gap > 0 ? " with gaps of " + std::to_string(o_.gap) : ""));
            return;
        }
        fs::path dir = output_dir(o_.slice);
        std::string stem = stem_of(o_.slice);
        int row_digits = static_cast<int>(std::to_string(g.rows - 1).size());
        int column_digits = static_cast<int>(std::to_string(g.columns - 1).size());
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.columns; ++c) {
                std::string name = stem + "_r" + with_digits(r, row_digits) + "_c" + with_digits(c, column_digits);
                std::string out = (dir / (name + "." + o_.to)).string();
                Sprite s;
                std::string why;
                if (!cell_sprite(sheet, g, c, r, s, why)) {
                    fail(o_.slice, "cell " + name + ": " + why);
                    continue;
                }
                if (o_.skip_empty && one_colour(s)) continue;
                write_sprite(out, s);
            }
        }
    }

    // Each cell the map names, to a file of its name.
    void cut_by_map(const Picture& sheet) {
        std::vector<uint8_t> bytes;
        std::vector<MapCell> cells;
        std::string why;
        if (!read_whole(o_.data, bytes, why) || !read_sheet_map(bytes, cells, why)) {
            fail(o_.data, why);
            return;
        }
        fs::path dir = output_dir(o_.slice);
        uint8_t fill = static_cast<uint8_t>(o_.transparent == kNoTransparent ? 0 : o_.transparent);
        std::set<std::string> seen;
        for (const MapCell& c : cells) {
            std::string cell = "cell " + json_string(c.name);
            Sprite s;
            if (!usable_file_name(c.name)) fail(o_.data, cell + ": the name cannot be a file's name");
            else if (!seen.insert(c.name).second) fail(o_.data, cell + ": a second cell of that name");
            else if (!mapped_sprite(sheet, c, o_.scale, fill, s, why)) fail(o_.data, cell + ": " + why);
            else if (!o_.skip_empty || !one_colour(s)) write_sprite((dir / (c.name + "." + o_.to)).string(), s);
        }
    }

    ConvertOptions o_;  // with its patterns expanded
    Session& session_;
    PngReading reading_;
    InputFiles inputs_;
    fs::path made_dir_;
    int converted_ = 0;
    int failed_ = 0;
    int written_ = 0;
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
    Session session;
    if (!o.watch) return Run(o, session).go();
    session.watching = true;
    std::vector<std::string> watched = o.inputs;
    for (const std::string* extra : {&o.slice, &o.palette})
        if (!extra->empty()) watched.push_back(*extra);
    if (!o.slice.empty() && !o.data.empty()) watched.push_back(o.data);
    return watch_and_run(watched, [&] { Run(o, session).go(); });
}

}  // namespace host::convert
