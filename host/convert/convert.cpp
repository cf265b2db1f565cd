// One run of the converter: each input read, each output written whole, one
// line for every failure and a count at the end.
#include "host/convert/convert.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "host/convert/editor_files.h"
#include "host/convert/formats.h"
#include "host/convert/frame_times.h"
#include "host/convert/gif_writer.h"
#include "host/convert/godot_frames.h"
#include "host/convert/header_bundle.h"
#include "host/convert/input_names.h"
#include "host/convert/options.h"
#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"
#include "host/convert/sheet_map.h"
#include "host/convert/source_code.h"
#include "host/convert/sprite_link.h"
#include "host/convert/tiled_json.h"
#include "host/convert/tileset.h"
#include "host/convert/watch.h"
#include "host/output/say.h"

#include <sys/stat.h>

namespace host::convert {
namespace {

namespace fs = std::filesystem;

std::string with_digits(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

// A sheet's map is text of a few hundred bytes per cell; more than this is no map.
constexpr std::size_t kMostMapBytes = std::size_t{64} << 20;

// A path as the outputs of a watch are known by: whole, without "." and "..".
std::string own_key(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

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
    std::set<std::string> outputs;  // every output a run put in place, by own_key

    bool is_output(const std::string& path) const { return outputs.count(own_key(path)) != 0; }
};

class Run {
public:
    Run(const ConvertOptions& o, Session& session) : o_(o), session_(session) {
        reading_.nearest = o.nearest;
        reading_.by_index = o.by_index;
        reading_.transparent = o.transparent;
        reading_.palette = machine_palette();
    }

    int go() {
        if (o_.mode == Mode::Batch || o_.mode == Mode::Collection || o_.mode == Mode::Link) expand_inputs();
        for (const std::string& in : o_.inputs) add_input(in);
        if (!o_.slice.empty()) add_input(o_.slice);
        if (!o_.slice.empty() && !o_.data.empty()) add_input(o_.data);  // the map it is cut by
        if (!o_.palette.empty()) add_input(o_.palette);
        try {
            if (load_palette()) {  // without its palette no PNG can be read or written
                write_palette();
                switch (o_.mode) {
                    case Mode::PaletteOnly: break;
                    case Mode::OneFile: convert_one(o_.inputs[0], o_.output); break;
                    case Mode::Batch: convert_each(); break;
                    case Mode::Collection: collect(); break;
                    case Mode::Slice: cut_sheet(); break;
                    case Mode::Link: print_link(); break;
                }
            }
        } catch (const std::bad_alloc&) {
            // What the limits on sizes leave: the run stops, and what it had not put in place is not written.
            say_err("mosaiko convert: out of memory\n");
            ++failed_;
        }
        std::fflush(stderr);
        if (o_.mode == Mode::Link) return failed_ != 0 ? kConvertFailedStatus : 0;  // the output is the link alone
        std::string summary = "mosaiko convert: " + std::to_string(converted_) +
                              (converted_ == 1 ? " file" : " files") + " converted, " + std::to_string(failed_) +
                              " failed";
        if (session_.watching)
            summary += ", " + std::to_string(written_) + (written_ == 1 ? " output" : " outputs") + " written";
        say_out(summary + "\n");
        return failed_ != 0 ? kConvertFailedStatus : 0;
    }

private:
    // Each pattern among the inputs becomes the files it matches, each of
    // them with the pattern's time.
    void expand_inputs() {
        std::vector<std::string> all;
        std::vector<int> durations;
        std::size_t k = 0;
        for (const std::string& in : o_.inputs) {
            int ms = k < o_.durations.size() ? o_.durations[k] : 0;
            ++k;
            if (!is_pattern(in)) {
                all.push_back(in);
                durations.push_back(ms);
                continue;
            }
            std::vector<std::string> found = expand_pattern(in);
            // A watch's own outputs are no inputs of its later runs.
            std::erase_if(found, [&](const std::string& f) { return session_.is_output(f); });
            if (found.empty()) fail(in, "no file matches");
            all.insert(all.end(), found.begin(), found.end());
            durations.resize(all.size(), ms);
        }
        o_.inputs = all;
        o_.durations = durations;
    }

    bool fail(const std::string& path, const std::string& why) {
        std::string line = "mosaiko convert: " + shown(path) + ": " + why + "\n";
        if (holding_ != nullptr) *holding_ += line;
        else say_err(line);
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
        if (!read_input(o_.palette, kMostPaletteBytes, bytes, why) ||
            !parse_palette(palette_format_of_path(o_.palette), bytes, reading_.palette, why))
            return fail(o_.palette, why);
        return true;
    }

    void write_palette() {
        if (o_.palette_out.empty()) return;
        std::vector<uint8_t> bytes;
        std::string why;
        Format f = format_of_path(o_.palette_out);
        if (f != Format::C && f != Format::Asm) f = palette_format(o_.palette_out);
        if (!format_palette(f, reading_.palette, stem_of(o_.palette_out), bytes, why,
                            source_style_of(o_.palette_out, o_.asm_syntax, false)))
            fail(o_.palette_out, why);
        else if (write_output(o_.palette_out, bytes)) ++converted_;
    }

    bool write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
        return write_outputs({{path, &bytes}});
    }

    // Outputs that belong together: all of them or none. In a watch, an
    // output that would not change is left as it is.
    bool write_outputs(const std::vector<Output>& outputs) {
        for (const Output& out : outputs)
            if (inputs_.contains(out.path)) return fail(out.path, "refused: it is one of the inputs");
        std::vector<Output> changed;
        for (const Output& out : outputs)
            if (!unchanged(out.path, *out.bytes)) changed.push_back(out);
        std::string failed, why;
        if (!changed.empty() && !write_together(changed, failed, why)) return fail(failed, why);
        written_ += static_cast<int>(changed.size());
        if (session_.watching)
            for (const Output& out : outputs) session_.outputs.insert(own_key(out.path));
        return true;
    }

    // A PNG's bytes, at most as many as a PNG may have.
    static bool read_png_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
        if (!read_input(path, kMostPngBytes, bytes, why)) return false;
        if (bytes.size() <= kMostPngBytes) return true;
        why = "cannot be read: larger than the " + std::to_string(kMostPngBytes >> 20) + " MiB a PNG may have";
        return false;
    }

    // What is read of an input before it is made a sprite, on any thread.
    struct Loaded {
        Format format = Format::Unknown;
        std::string found;
        struct stat st {};
        bool known = false;   // in a watch: stat'ed, for the reads of earlier runs
        bool cached = false;  // in a watch: read before and unchanged since
        std::vector<uint8_t> bytes;
        std::string why;  // not empty: it could not be read
    };

    Format input_format(const std::string& path) const {
        return o_.from.empty() ? format_of_path(path) : format_of_extension(o_.from);
    }

    void load(const std::string& path, Loaded& l) const {
        l.format = input_format(path);
        if (!info(l.format).picture_in) {
            l.why = "cannot be read: not a .gra, .gfx, .asc, .inc or .png file";
            return;
        }
        if (l.format == Format::Png) {
            read_png_file(path, l.bytes, l.why);
            return;
        }
        if (!find_input(path, l.found, l.why)) return;
        l.known = session_.watching && stat(l.found.c_str(), &l.st) == 0;
        auto it = session_.reads.find(l.found);
        l.cached = l.known && it != session_.reads.end() && same_read(it->second, l.st);
        if (!l.cached) read_whole(l.found, editor_file_bytes(l.format), l.bytes, l.why);
    }

    static bool same_read(const Session::Read& r, const struct stat& st) {
        return r.device == st.st_dev && r.inode == st.st_ino && r.size == st.st_size &&
               r.modified.tv_sec == st.st_mtim.tv_sec && r.modified.tv_nsec == st.st_mtim.tv_nsec;
    }

    bool read_sprite(const std::string& path, Sprite& out) {
        Loaded l;
        load(path, l);
        return sprite_of(path, l, out);
    }

    // The sprite of a loaded input, on the run's own thread: the editor's
    // files are read by the machine.
    bool sprite_of(const std::string& path, const Loaded& l, Sprite& out) {
        if (!l.why.empty()) return fail(path, l.why);
        if (l.format != Format::Png) return read_editor_file(path, l, out);
        // The size is judged from the header, before a pixel is decoded.
        const std::vector<uint8_t>& bytes = l.bytes;
        std::string why;
        PngHeader h;
        if (!read_png_header(bytes, h, why)) return fail(path, why);
        std::size_t side = std::size_t{kSpriteSide} * static_cast<std::size_t>(o_.scale);
        if (h.width != side || h.height != side)
            return fail(path, "wrong size: " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                                  ", a sprite is " + std::to_string(side) + " x " + std::to_string(side) +
                                  (o_.scale > 1 ? " at --scale " + std::to_string(o_.scale) : "") +
                                  scale_hint(h.width, h.height));
        Picture p;
        if (!decode_png(bytes, reading_, p, why)) return fail(path, why);
        SheetGrid one;
        one.scale = o_.scale;
        if (!cell_sprite(p, one, 0, 0, out, why)) return fail(path, why);
        return true;
    }

    // In a watch, a file read before and unchanged since is not read again.
    bool read_editor_file(const std::string& path, const Loaded& l, Sprite& out) {
        if (l.cached) {
            out = session_.reads[l.found].sprite;
            return true;
        }
        std::string why;
        if (!machine().read(l.format, l.bytes, out, why)) return fail(path, why);
        if (l.known) session_.reads[l.found] = {l.st.st_dev, l.st.st_ino, l.st.st_size, l.st.st_mtim, out};
        return true;
    }

    // The scale at which a PNG of this size is one sprite, if there is one.
    static std::string scale_hint(std::size_t width, std::size_t height) {
        std::size_t scale = width / kSpriteSide;
        if (width != height || width % kSpriteSide != 0 || scale < 1 || scale > kMostScale) return "";
        return ": try --scale " + std::to_string(scale);
    }

    // The editor's formats are written by the machine, on the run's own
    // thread; the others on any.
    static bool by_machine(Format f) {
        return f == Format::Gra || f == Format::Gfx || f == Format::Asc || f == Format::Inc;
    }

    bool encode(const std::string& path, const Sprite& s, std::vector<uint8_t>& out) {
        std::string why;
        return encode_into(path, s, out, why) || fail(path, why);
    }

    bool encode_into(const std::string& path, const Sprite& s, std::vector<uint8_t>& out, std::string& why) {
        Format f = format_of_path(path);
        SourceStyle style = source_style_of(path, o_.asm_syntax, o_.packed);
        std::string text;
        if (by_machine(f)) {
            out = machine().write(f, s, stem_of(path));
            return true;
        }
        switch (f) {
            case Format::Png:
                return encode_png(enlarge(picture_of(s), o_.scale), reading_.palette, o_.transparent, out, why);
            case Format::C: text = c_source(s, identifier_of(stem_of(path), f), style); break;
            case Format::Asm: text = asm_source(s, asm_label_of(stem_of(path), style.syntax), style); break;
            default: why = "cannot write pictures to this kind of file"; return false;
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

    // One output of a batch: a sprite to a file of its own.
    struct Job {
        std::string out;
        Sprite sprite;
        bool ready = false;  // the sprite is there to write
        bool encoded = false;
        bool changed = true;  // in a watch, false for an output whose bytes are already those
        std::vector<uint8_t> bytes;
        std::string said;  // the lines about it, printed in the order of the jobs
        std::string failed, why;
    };

    // Each ready sprite into its file: encoded and written beside its place
    // on several threads (the editor's formats by the machine, first), then
    // all of them made durable and put in place at once.
    void write_jobs(std::vector<Job>& jobs) {
        for (Job& j : jobs) {
            if (!j.ready || !by_machine(format_of_path(j.out))) continue;
            holding_ = &j.said;
            j.ready = encode(j.out, j.sprite, j.bytes);
            j.encoded = j.ready;
            holding_ = nullptr;
        }
        OutputBatch batch(jobs.size());
        for_each_index(jobs.size(), worker_threads(jobs.size()), [&](std::size_t k) {
            Job& j = jobs[k];
            if (!j.ready) return;
            if (!j.encoded && !encode_into(j.out, j.sprite, j.bytes, j.why)) {
                j.failed = j.out;
                return;
            }
            if (inputs_.contains(j.out)) {
                j.failed = j.out;
                j.why = "refused: it is one of the inputs";
                return;
            }
            j.changed = !unchanged(j.out, j.bytes);
            if (j.changed) batch.stage(k, {{j.out, &j.bytes}}, j.failed, j.why);
            std::vector<uint8_t>().swap(j.bytes);  // on the disk now: a large batch is not held whole
        });
        for (const OutputBatch::Failure& f : batch.commit()) {
            jobs[f.slot].failed = f.path;
            jobs[f.slot].why = f.why;
        }
        for (Job& j : jobs) {
            say_err(j.said);
            if (!j.ready) continue;
            if (!j.failed.empty()) {
                fail(j.failed, j.why);
                continue;
            }
            ++converted_;
            written_ += j.changed ? 1 : 0;
            if (session_.watching) session_.outputs.insert(own_key(j.out));
        }
    }

    // In a watch, whether the file holds these bytes already.
    bool unchanged(const std::string& path, const std::vector<uint8_t>& bytes) const {
        std::vector<uint8_t> before;
        std::string unread;
        return session_.watching && read_whole(path, bytes.size(), before, unread) && before == bytes;
    }

    // The link alone on standard output, or only the failures' lines when
    // an input cannot be read: no count, so that the output is the link.
    void print_link() {
        if (o_.inputs.size() > kLinkMostFrames) {
            say_err("mosaiko convert: --link takes at most " + std::to_string(kLinkMostFrames) + " pictures, and " +
                    std::to_string(o_.inputs.size()) + " were found\n");
            ++failed_;
            return;
        }
        SpriteLink link;
        link.fps = o_.fps;
        if (!o_.palette.empty()) link.palette = reading_.palette;
        for (const std::string& in : o_.inputs) {
            Sprite s;
            if (read_sprite(in, s)) link.frames.push_back(machine().write(Format::Gra, s, ""));
        }
        if (failed_ == 0) say_out(sprite_link(o_.link, link) + "\n");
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
            if (!clashes[at->second])
                fail(o_.inputs[at->second],
                     "refused: " + shown(in) + " would be written to " + shown(outputs.back()) + " too");
            clashes[at->second] = true;
            fail(in,
                 "refused: " + shown(o_.inputs[at->second]) + " would be written to " + shown(outputs.back()) + " too");
        }
        // The editor's files (small, and many) are read on several threads;
        // a PNG, which may be large, only when its turn comes, so that one
        // at a time is held. Sprites are made in order, and written together.
        std::vector<std::size_t> taken;
        for (std::size_t k = 0; k < o_.inputs.size(); ++k)
            if (!clashes[k]) taken.push_back(k);
        std::vector<Loaded> loaded(taken.size());
        auto early = [&](std::size_t k) { return input_format(o_.inputs[taken[k]]) != Format::Png; };
        for_each_index(taken.size(), worker_threads(taken.size()), [&](std::size_t k) {
            if (early(k)) load(o_.inputs[taken[k]], loaded[k]);
        });
        std::vector<Job> jobs(taken.size());
        for (std::size_t k = 0; k < taken.size(); ++k) {
            const std::string& in = o_.inputs[taken[k]];
            jobs[k].out = (output_dir(in) / fs::path(outputs[taken[k]]).filename()).string();
            holding_ = &jobs[k].said;
            if (!early(k)) load(in, loaded[k]);
            jobs[k].ready = sprite_of(in, loaded[k], jobs[k].sprite);
            holding_ = nullptr;
            loaded[k] = Loaded{};
        }
        write_jobs(jobs);
    }

    // How a file beside `map` names the sheet: its path from the map's folder.
    std::string sheet_reference(const std::string& map) const {
        fs::path sheet = fs::absolute(o_.output).lexically_normal();
        fs::path from = fs::absolute(map).lexically_normal().parent_path();
        return sheet.lexically_relative(from).generic_string();
    }

    // The files a collection writes, by the option that names each.
    struct Collected {
        const char* option;
        std::string path;
        std::vector<uint8_t> bytes;
    };

    // All inputs into the files that hold them together (a sheet with its
    // map and tileset, a GIF, a header, an assembler file): all of them or
    // none. A sheet over the limits is refused before anything is read or
    // allocated; an input that failed writes nothing, so that no later
    // sprite moves into its cell or frame (--keep-going leaves it empty).
    void collect() {
        std::vector<Collected> files;
        for (auto [option, path] : {std::pair{"--data", &o_.data},
                                    {"--tileset", &o_.tileset},
                                    {"--tilemap", &o_.tilemap},
                                    {"--godot", &o_.godot},
                                    {"--sheet", &o_.output},
                                    {"--gif", &o_.gif},
                                    {"--header", &o_.header},
                                    {"--asm-bundle", &o_.asm_bundle}})
            if (!path->empty()) files.push_back({option, *path, {}});
        for (std::size_t a = 0; a < files.size(); ++a)
            for (std::size_t b = a + 1; b < files.size(); ++b)
                if (same_file(files[a].path, files[b].path)) {
                    fail(files[a].path, std::string("refused: ") + files[a].option + " and " + files[b].option +
                                            " name the same file");
                    return;
                }
        SheetGrid g = grid_for(o_.inputs.size(), o_.columns, o_.scale, o_.gap);
        g.extrude = o_.extrude;
        std::string why;
        if (!o_.output.empty() && !png_can_hold(g.width(), g.height(), why)) {
            fail(o_.output, why);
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
        const std::string& blamed = files.back().path;
        if (read < static_cast<int>(sprites.size()) && !o_.keep_going) {
            fail(blamed, "not written: " + std::to_string(sprites.size() - read) +
                             " of its inputs failed (--keep-going leaves their cells empty)");
            return;
        }
        if (read == 0) return;
        names = unique_names(names);
        for (Collected& f : files)
            if (!make(f, sprites, names, g, background)) return;
        std::vector<Output> outputs;
        for (const Collected& f : files) outputs.push_back({f.path, &f.bytes});
        if (write_outputs(outputs)) converted_ += read;
    }

    bool make(Collected& f, const std::vector<Sprite>& sprites, const std::vector<std::string>& names,
              const SheetGrid& g, uint8_t background) {
        std::string why, text;
        const std::string option = f.option;
        if (option == "--sheet") {
            if (!encode_png(compose_sheet(sprites, g, background), reading_.palette, o_.transparent, f.bytes, why))
                return fail(f.path, why);
            return true;
        }
        if (option == "--gif") {
            std::vector<Picture> frames;
            for (const Sprite& s : sprites) frames.push_back(enlarge(picture_of(s), o_.scale));
            GifTiming timing;
            timing.delays_cs = gif_delays(frame_durations(o_, frames.size()));
            timing.plays = o_.loop;
            timing.transparent = o_.transparent;
            if (!encode_gif(frames, reading_.palette, timing, f.bytes, why)) return fail(f.path, why);
            return true;
        }
        if (option == "--header" || option == "--asm-bundle") {
            SpriteBundle bundle{stem_of(f.path), sprites, names, reading_.palette, o_.packed};
            bundle.syntax = asm_syntax_of(f.path, o_.asm_syntax);
            text = option == "--header" ? c_header(bundle) : asm_bundle(bundle);
            f.bytes.assign(text.begin(), text.end());
            return true;
        }
        // What is left describes the sheet: its map, tilesets and frames.
        for (const FrameTag& t : o_.tags)
            if (static_cast<std::size_t>(t.to) >= sprites.size())
                return fail(f.path, "--tag " + t.name + ": frame " + std::to_string(t.to) + " is past the last, " +
                                        std::to_string(sprites.size() - 1));
        SheetMap map{sheet_reference(f.path),          names, g, frame_ms(o_), o_.tags, o_.pivot,
                     frame_durations(o_, names.size())};
        TiledSheet tiled{stem_of(o_.output), map.image, &names, g, tile_animations(map)};
        if (option == "--data") {
            MapLayout layout = MapLayout::Hash;
            if (!o_.format.empty()) layout_named(o_.format, layout);
            text = sheet_map_json(layout, map);
        } else if (option == "--tileset") {
            text = format_of_path(f.path) == Format::Tsj
                       ? tileset_tsj(tiled)
                       : tileset_tsx(tiled.name, tiled.image, names, g, tiled.animations);
        } else if (option == "--tilemap") {
            text = tilemap_tmj(tiled);
        } else {
            text = godot_sprite_frames(map);
        }
        f.bytes.assign(text.begin(), text.end());
        return true;
    }

    // The gap with which a sheet of this size is a whole number of cells, if there is one.
    std::string gap_hint(int width, int height) const {
        int gap = fitting_gap(width, height, o_.scale, kMostGap);
        return gap < 0 ? "" : ": try --gap " + std::to_string(gap);
    }

    // The sheet's size is judged from its header, before a pixel is decoded.
    void cut_sheet() {
        std::vector<uint8_t> bytes;
        std::string why;
        PngHeader h;
        if (!read_png_file(o_.slice, bytes, why) || !read_png_header(bytes, h, why) ||
            !png_can_hold(static_cast<long long>(h.width), static_cast<long long>(h.height), why)) {
            fail(o_.slice, why);
            return;
        }
        auto width = static_cast<int>(h.width), height = static_cast<int>(h.height);
        SheetGrid g;
        if (o_.data.empty() && !grid_of(width, height, o_.scale, o_.gap, g)) {
            int cell = kSpriteSide * o_.scale;
            fail(o_.slice, "wrong size: " + std::to_string(width) + " x " + std::to_string(height) +
                               " is not a whole number of " + std::to_string(cell) + " x " + std::to_string(cell) +
                               " cells" + (o_.gap > 0 ? " with gaps of " + std::to_string(o_.gap) : "") +
                               gap_hint(width, height));
            return;
        }
        Picture sheet;
        if (!decode_png(bytes, reading_, sheet, why)) {
            fail(o_.slice, why);
            return;
        }
        if (!o_.data.empty()) {
            cut_by_map(sheet);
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
        write_cells(cells, failed);
    }

    void write_cells(const std::vector<std::pair<std::string, Sprite>>& cells, int failed) {
        if (failed > 0 && !o_.keep_going) {
            fail(o_.slice, "nothing written: " + std::to_string(failed) + (failed == 1 ? " cell" : " cells") +
                               " failed (--keep-going writes the others)");
            return;
        }
        fs::path dir = output_dir(o_.slice);
        std::vector<Job> jobs(cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            jobs[k].out = (dir / (cells[k].first + "." + o_.to)).string();
            jobs[k].sprite = cells[k].second;
            jobs[k].ready = true;
        }
        write_jobs(jobs);
    }

    // Each cell the map names, to a file of its name.
    void cut_by_map(const Picture& sheet) {
        std::vector<uint8_t> bytes;
        std::vector<MapCell> map;
        std::string why;
        if (!read_input(o_.data, kMostMapBytes, bytes, why) || !read_sheet_map(bytes, map, why)) {
            fail(o_.data, why);
            return;
        }
        std::vector<bool> refused = refused_cells(map);
        uint8_t fill = static_cast<uint8_t>(o_.transparent == kNoTransparent ? 0 : o_.transparent);
        std::vector<std::pair<std::string, Sprite>> cells;
        int failed = 0;
        for (std::size_t k = 0; k < map.size(); ++k) {
            const MapCell& c = map[k];
            Sprite s;
            bool ok = !refused[k] && mapped_sprite(sheet, c, o_.scale, fill, s, why);
            if (!refused[k] && !ok) fail(o_.data, "cell " + json_string(c.name) + ": " + why);
            if (!ok) ++failed;
            else if (!o_.skip_empty || !one_colour(s)) cells.emplace_back(c.name, s);
        }
        write_cells(cells, failed);
    }

    // The cells whose names cannot be their files': not a file's name, a
    // second cell of one name, or two cells whose files would be one file
    // (on a disk that folds case, too), which are both refused, as a batch
    // refuses two inputs of one output.
    std::vector<bool> refused_cells(const std::vector<MapCell>& map) {
        std::vector<bool> refused(map.size(), false);
        std::set<std::string> seen;
        std::map<std::string, std::size_t> first_of;
        fs::path dir = output_path_dir(o_.slice);
        auto cell = [&](std::size_t k) { return "cell " + json_string(map[k].name); };
        for (std::size_t k = 0; k < map.size(); ++k) {
            const std::string& name = map[k].name;
            refused[k] = true;
            if (!usable_file_name(name)) {
                fail(o_.data, cell(k) + ": the name cannot be a file's name");
                continue;
            }
            if (!seen.insert(name).second) {
                fail(o_.data, cell(k) + ": a second cell of that name");
                continue;
            }
            std::string output = (dir / (name + "." + o_.to)).string();
            auto [at, fresh] = first_of.emplace(clash_key(output), k);
            refused[k] = !fresh;
            if (fresh) continue;
            std::size_t first = at->second;
            if (!refused[first])
                fail(o_.data, cell(first) + ": refused: " + cell(k) + " would be written to " + shown(output) + " too");
            refused[first] = true;
            fail(o_.data, cell(k) + ": refused: " + cell(first) + " would be written to " + shown(output) + " too");
        }
        return refused;
    }

    ConvertOptions o_;  // with its patterns expanded
    Session& session_;
    PngReading reading_;
    InputFiles inputs_;
    fs::path made_dir_;
    int converted_ = 0;
    int failed_ = 0;
    int written_ = 0;
    std::string* holding_ = nullptr;  // where the lines of failures go while they wait for their turn
};

}  // namespace

int convert_main(const std::vector<std::string>& args) {
    ConvertOptions o;
    std::string error;
    if (!parse_convert_options(args, o, error)) {
        say_err("mosaiko convert: " + error + " (try mosaiko convert --help)\n");
        return kConvertUsageStatus;
    }
    if (o.help) {
        say_out(convert_usage());
        return 0;
    }
    Session session;
    if (!o.watch) return Run(o, session).go();
    session.watching = true;
    std::vector<std::string> watched = o.inputs;
    for (const std::string* extra : {&o.slice, &o.palette})
        if (!extra->empty()) watched.push_back(*extra);
    if (!o.slice.empty() && !o.data.empty()) watched.push_back(o.data);
    return watch_and_run(
        watched, [&] { Run(o, session).go(); }, [&](const std::string& path) { return session.is_output(path); });
}

}  // namespace host::convert
