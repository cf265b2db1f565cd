// Parsing and checking the converter's command line: everything wrong with
// it is found before any file is touched.
#include "host/convert/options.h"

#include <tuple>
#include <utility>
#include <vector>

#include "host/convert/asm_syntax.h"
#include "host/convert/formats.h"
#include "host/convert/frame_list.h"
#include "host/convert/frame_times.h"
#include "host/convert/output_file.h"
#include "host/convert/sheet_map.h"
#include "host/convert/sprite_link.h"

namespace host::convert {
namespace {

// Turns the converter's arguments into a filled ConvertOptions, or into false and a message.
// parse_convert_options walks the arguments once and stores most values through tables that pair
// an option's name with a member of ConvertOptions. The times from --duration and --frames are
// then laid beside the inputs, and choose_mode settles which kind of run this is and whether the
// options fit it. The order counts: later checks read what earlier steps filled in, and the
// one-file mode reuses the member that --sheet fills.
struct TextOption {
    const char* name;
    std::string ConvertOptions::*target;
};
// An empty string in the target means that the option was not given, which is why the parser
// refuses an empty value. An option given twice keeps its last value.
constexpr TextOption kTextOptions[] = {
    {"--to", &ConvertOptions::to},
    {"-o", &ConvertOptions::out_dir},
    {"--sheet", &ConvertOptions::output},
    {"--slice", &ConvertOptions::slice},
    {"--data", &ConvertOptions::data},
    {"--palette", &ConvertOptions::palette},
    {"--palette-out", &ConvertOptions::palette_out},
    {"--format", &ConvertOptions::format},
    {"--tileset", &ConvertOptions::tileset},
    {"--tilemap", &ConvertOptions::tilemap},
    {"--godot", &ConvertOptions::godot},
    {"--gif", &ConvertOptions::gif},
    {"--header", &ConvertOptions::header},
    {"--asm-bundle", &ConvertOptions::asm_bundle},
    {"--from", &ConvertOptions::from},
    {"--asm-syntax", &ConvertOptions::asm_syntax},
    {"--frames", &ConvertOptions::frames},
    {"--link", &ConvertOptions::link},
};

// Both bounds are allowed values. The parser stores a number only after testing it against them,
// so the later checks need not look at the range again.
struct NumberOption {
    const char* name;
    int ConvertOptions::*target;
    int least, most;
};
constexpr int kMostColumns = 4096;
// The loop extension of a GIF keeps its count in two bytes, and put_loop writes one less than the
// plays, so 65535 plays go in as 65534.
constexpr int kMostLoops = 65535;
// For --extrude and --fps the least is 1, because the checks below read 0 as not given. A limit of
// more than six digits could not be reached, as parse_option_number refuses longer text.
constexpr NumberOption kNumberOptions[] = {
    {"--columns", &ConvertOptions::columns, 1, kMostColumns}, {"--gap", &ConvertOptions::gap, 0, kMostGap},
    {"--extrude", &ConvertOptions::extrude, 1, kMostExtrude}, {"--scale", &ConvertOptions::scale, 1, kMostScale},
    {"--transparent", &ConvertOptions::transparent, 0, 15},   {"--fps", &ConvertOptions::fps, 1, kMostFps},
    {"--loop", &ConvertOptions::loop, 0, kMostLoops},
};

struct FlagOption {
    const char* name;
    bool ConvertOptions::*target;
};
// A flag takes no value and can only be switched on. Two names may share a target, as --help and
// -h do.
constexpr FlagOption kFlags[] = {
    {"--nearest", &ConvertOptions::nearest},
    {"--by-index", &ConvertOptions::by_index},
    {"--packed", &ConvertOptions::packed},
    {"--skip-empty", &ConvertOptions::skip_empty},
    {"--keep-going", &ConvertOptions::keep_going},
    {"--watch", &ConvertOptions::watch},
    {"--help", &ConvertOptions::help},
    {"-h", &ConvertOptions::help},
};

// Takes a bare extension such as png, without the dot; parse_convert_options drops a leading one
// from --to before this is asked.
bool writes_pictures(const std::string& ext) { return info(format_of_extension(ext)).picture_out; }

// The files that hold all inputs together, and the format each must be.
struct CollectedOutput {
    // The option's name serves the messages, the path says whether it was given, and the kind
    // begins the message when the path's extension gives another format.
    const char* option;
    std::string ConvertOptions::*path;
    Format format;
    const char* kind;
};
// collects, distinct_outputs and choose_mode all walk this table, so a further row is picked up by
// the three of them; the messages that list these options by name are written out by hand.
constexpr CollectedOutput kCollected[] = {
    {"--sheet", &ConvertOptions::output, Format::Png, "a sheet is a .png file"},
    {"--gif", &ConvertOptions::gif, Format::Gif, "--gif writes a .gif file"},
    {"--header", &ConvertOptions::header, Format::C, "--header writes a .h or .c file"},
    {"--asm-bundle", &ConvertOptions::asm_bundle, Format::Asm, "--asm-bundle writes an .asm or .s file"},
};

bool collects(const ConvertOptions& o) {
    for (const CollectedOutput& c : kCollected)
        if (!(o.*c.path).empty()) return true;
    return false;
}

// The options that only some modes use, checked before the mode is chosen.
bool check_companions(const ConvertOptions& o, std::string& error) {
    // At this point output can only have come from --sheet. choose_mode puts the one-file output
    // into the same member later, so this check has to run before that.
    bool sheet = !o.output.empty();
    if (sheet && !o.slice.empty()) return error = "--sheet and --slice cannot be used together", false;
    // The map is written beside a sheet and read for a slice, so either of the two will do.
    if (!o.data.empty() && !sheet && o.slice.empty()) return error = "--data needs --sheet or --slice", false;
    if (!o.tileset.empty() && !sheet) return error = "--tileset needs --sheet", false;
    // Worked out even when no tileset was given; the result is looked at only together with the
    // test that there is one.
    Format tileset = format_of_path(o.tileset);
    if (!o.tileset.empty() && tileset != Format::Tsx && tileset != Format::Tsj)
        return error = "a tileset is a .tsx or .tsj file: " + shown(o.tileset), false;
    // The two options follow the same rules, a sheet to go with and one fixed format, so they
    // share the loop. The tuple holds pointers to the strings, not copies.
    for (auto [path, option, format, kind] : {std::tuple{&o.tilemap, "--tilemap", Format::Tmj, "a .tmj file"},
                                              {&o.godot, "--godot", Format::Tres, "a .tres file"}}) {
        if (path->empty()) continue;
        if (!sheet) return error = std::string(option) + " needs --sheet", false;
        if (format_of_path(*path) != format)
            return error = std::string(option) + " writes " + kind + ": " + shown(*path), false;
    }
    // Hash stays when --format is not given, and packer_map below relies on that default.
    MapLayout layout = MapLayout::Hash;
    if (!o.format.empty()) {
        // With --slice the map is read and not written, so a layout to write has no use there.
        if (!sheet || o.data.empty()) return error = "--format is the layout of the --data map a --sheet writes", false;
        if (!layout_named(o.format, layout))
            return error = "--format is hash, array, aseprite or mosaiko, not " + shown(o.format), false;
    }
    // True when the run writes a map in one of the three layouts that can carry tags and a pivot;
    // the mosaiko layout takes neither.
    bool packer_map = sheet && !o.data.empty() && layout != MapLayout::Mosaiko;
    // Tags have four possible homes and need one of them. The tileset, the tilemap and the Godot
    // file count without a further look at the sheet, since the checks above have tied them to it.
    if (!o.tags.empty() && !packer_map && o.tileset.empty() && o.tilemap.empty() && o.godot.empty())
        return error = "--tag names frames of --sheet in its --data map (not mosaiko), --tileset, --tilemap or --godot",
               false;
    // Narrower than for tags: the pivot goes into the map alone, so a tileset or a Godot file does
    // not make it valid.
    if (o.pivot.given && !packer_map)
        return error = "--pivot goes into each frame of the hash, array or aseprite map of --sheet --data", false;
    if (o.extrude != 0 && !sheet) return error = "--extrude needs --sheet", false;
    // Each of two neighbours spreads its edge into the gap between them. With --extrude 2 the left
    // cell takes 2 pixels and the right one 2, so a gap of 4 passes and 3 is refused.
    if (o.extrude != 0 && o.gap < 2 * o.extrude)
        return error = "--extrude " + std::to_string(o.extrude) + " needs a --gap of at least " +
                       std::to_string(2 * o.extrude) + ", room for the edges of two cells",
               false;
    // A sheet's PNG has no place for times, so a sheet alone does not justify --fps; one of the
    // files written beside it must be there to hold them.
    bool timed_sheet = sheet && (!o.data.empty() || !o.tileset.empty() || !o.tilemap.empty() || !o.godot.empty());
    if (o.fps != 0 && o.gif.empty() && !timed_sheet && o.link.empty())
        return error =
                   "--fps sets the frames' time in --gif, --link, and in the --data, --tileset, --tilemap or --godot "
                   "of --sheet",
               false;
    // Zero is the default and means for ever, so only another count asks for a GIF.
    if (o.loop != 0 && o.gif.empty()) return error = "--loop needs --gif", false;
    if (!o.from.empty()) {
        if (!info(format_of_extension(o.from)).picture_in)
            return error = "--from takes a format the converter reads (gra, gfx, asc, inc, png), not " + shown(o.from),
                   false;
        if (!o.slice.empty()) return error = "--from is the inputs' format; a sheet to slice is a PNG", false;
    }
    return true;
}

// No two of the files written together may be one file (in any case, as the
// disk may fold it).
bool distinct_outputs(const ConvertOptions& o, std::string& error) {
    // Each path goes in with the option that gave it, so that the message can name both sides of a
    // clash.
    std::vector<std::pair<const char*, const std::string*>> named;
    if (!o.data.empty()) named.push_back({"--data", &o.data});
    if (!o.tileset.empty()) named.push_back({"--tileset", &o.tileset});
    if (!o.tilemap.empty()) named.push_back({"--tilemap", &o.tilemap});
    if (!o.godot.empty()) named.push_back({"--godot", &o.godot});
    for (const CollectedOutput& c : kCollected)
        if (!(o.*c.path).empty()) named.push_back({c.option, &(o.*c.path)});
    // Starting b after a compares each pair once and no path with itself. As an example, --data
    // a.tsj and --tileset A.tsj clash, though a disk that tells capitals apart would hold both.
    for (std::size_t a = 0; a < named.size(); ++a)
        for (std::size_t b = a + 1; b < named.size(); ++b)
            if (clash_key(*named[a].second) == clash_key(*named[b].second))
                return error = std::string(named[a].first) + " and " + named[b].first +
                               " name the same file: " + shown(*named[b].second),
                       false;
    return true;
}

// A link is made of pictures alone and written nowhere.
bool choose_link(ConvertOptions& o, std::string& error) {
    // The mode is set before the checks; when one fails the caller gets false and the mode means
    // nothing.
    o.mode = Mode::Link;
    if (!has_link_scheme(o.link))
        return error = "--link takes an http://, https:// or file:// address, not " + shown(o.link), false;
    // Only the outputs that can stand alone are listed. --data, --tileset, --tilemap and --godot
    // need no mention, because check_companions has already refused them without a sheet or a
    // slice.
    if (collects(o) || !o.slice.empty() || !o.to.empty() || !o.out_dir.empty() || !o.palette_out.empty() || o.watch)
        return error = "--link prints a link and writes no file: it takes the pictures alone", false;
    if (o.inputs.empty()) return error = "--link needs the pictures to put in the link", false;
    // The limit is on the command line's pictures; --frames cannot add more, since read_frames
    // accepts it only with a collected output.
    if (o.inputs.size() > kLinkMostFrames)
        return error = "--link takes at most " + std::to_string(kLinkMostFrames) + " pictures, not " +
                       std::to_string(o.inputs.size()),
               false;
    return true;
}

// Which of the six ways the command is used, and whether the options fit it.
bool choose_mode(ConvertOptions& o, std::string& error) {
    // The branches below are tried in a fixed order, and the first that fits decides: a link, the
    // collected files, a slice, --to, then the palette alone or one file. Each branch may
    // therefore count on the options of those before it being absent.
    if (!check_companions(o, error)) return false;
    if (!o.link.empty()) return choose_link(o, error);
    if (collects(o)) {
        o.mode = Mode::Collection;
        // Several collected files can be asked for in one run, so each path given is checked
        // against its own format.
        for (const CollectedOutput& c : kCollected) {
            const std::string& path = o.*c.path;
            if (!path.empty() && format_of_path(path) != c.format)
                return error = std::string(c.kind) + ": " + shown(path), false;
        }
        if (o.inputs.empty()) return error = "--sheet needs the sprites to put on it", false;
        if (!o.to.empty() || !o.out_dir.empty())
            return error = "--sheet, --gif, --header and --asm-bundle write one file each; --to and -o do not apply",
                   false;
        // Only here can several named outputs meet in one run of this mode, so the comparison
        // waits until their formats are known to be right.
        if (!distinct_outputs(o, error)) return false;
        return true;
    }
    if (!o.slice.empty()) {
        o.mode = Mode::Slice;
        if (!o.inputs.empty()) return error = "--slice cuts one sheet; give no other inputs", false;
        // Cells have no file names of their own to take a format from, so it must be given.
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
    // Reached only without --to, where the output's whole path is given and a folder would have no
    // use.
    if (!o.out_dir.empty()) return error = "-o needs --to FORMAT", false;
    // A run without inputs has one meaning left, writing the palette, and that leaves --watch
    // nothing to look at.
    if (o.inputs.empty()) {
        if (o.palette_out.empty()) return error = "nothing to convert", false;
        if (o.watch) return error = "--watch needs inputs to watch", false;
        o.mode = Mode::PaletteOnly;
        return true;
    }
    // Without --to the last argument is the output, so exactly two names make sense; a third would
    // leave it unclear which is written.
    if (o.inputs.size() != 2) return error = "give an input and an output, or --to FORMAT for many inputs", false;
    o.mode = Mode::OneFile;
    // From here on output is the one-file target and inputs holds the source alone. Moving the
    // name any earlier would make collects and check_companions take it for a sheet.
    o.output = o.inputs[1];
    o.inputs.pop_back();
    if (!info(format_of_path(o.output)).picture_out)
        return error = "cannot write pictures to " + shown(o.output), false;
    return true;
}

// Where each --duration was given: the index of the first input after it,
// and its time.
struct DurationFrom {
    // Equal to the number of inputs seen so far when the option was read, so it may point one past
    // the last input until more follow.
    std::size_t first_input;
    int ms;
};

// Each input after a --duration has its time, until the next.
bool apply_durations(const std::vector<DurationFrom>& given, ConvertOptions& o, std::string& error) {
    // Leaves durations empty, which is how a run without times of its own is told apart.
    if (given.empty()) return true;
    // Testing the last entry is enough: they were added in the order of the command line, so no
    // earlier one points further. Inputs from a --frames file are not in the list yet and do not
    // count as following.
    if (given.back().first_input == o.inputs.size())
        return error = "--duration sets the time of the inputs after it, and none follows the last", false;
    if (o.gif.empty() && (o.data.empty() || o.output.empty()))
        return error = "--duration sets frames' times in --gif and in the map of --sheet --data", false;
    // Inputs before the first --duration keep 0, no time of their own.
    o.durations.assign(o.inputs.size(), 0);
    // Each entry fills to the end and the next overwrites its tail. For a --duration 50 b c
    // --duration 80 d the entries are (1, 50) and (3, 80): the first pass gives 0, 50, 50, 50 and
    // the second 0, 50, 50, 80.
    for (const DurationFrom& d : given)
        for (std::size_t k = d.first_input; k < o.inputs.size(); ++k) o.durations[k] = d.ms;
    return true;
}

// The frames file's inputs after those of the command line.
bool read_frames(ConvertOptions& o, std::string& error) {
    if (o.frames.empty()) return true;
    // The other modes have no use for a list, and the one-file mode counts its inputs, which a
    // list would upset.
    if (!collects(o)) return error = "--frames lists the inputs of --sheet, --gif, --header or --asm-bundle", false;
    // Brings the times level with the inputs, adding zeros, before the file's entries go behind
    // both; otherwise a time from the file could land beside the wrong input.
    o.durations.resize(o.inputs.size());
    std::string why;
    if (!read_frame_list(o.frames, o.inputs, o.durations, why))
        return error = "--frames " + shown(o.frames) + ": " + why, false;
    return true;
}

// Browsers play a GIF frame shorter than two hundredths of a second as a
// tenth, so no frame of a GIF may be shorter.
bool check_gif_times(const ConvertOptions& o, std::string& error) {
    if (o.gif.empty()) return true;
    const std::string why = "browsers play a GIF frame of under " + std::to_string(kShortestGifFrameMs) +
                            " ms (2 hundredths of a second) as 100 ms";
    // The rate needs a test of its own because frame_ms rounds: 51 frames a second give (1000 +
    // 25) / 51 = 20 ms, which the test on milliseconds would let through.
    if (o.fps > kMostGifFps)
        return error = "--fps " + std::to_string(o.fps) + " is too fast for --gif, which takes at most " +
                       std::to_string(kMostGifFps) + ": " + why,
               false;
    // Covers the inputs of the --frames file too, which is why read_frames has to run first.
    std::vector<int> times = frame_durations(o, o.inputs.size());
    for (std::size_t k = 0; k < times.size(); ++k)
        if (times[k] < kShortestGifFrameMs)
            return error = "--gif: " + shown(o.inputs[k]) + " lasts " + std::to_string(times[k]) + " ms, and " + why,
                   false;
    return true;
}

// --asm-syntax names a syntax, for an assembler output the run writes.
bool check_asm_syntax(const ConvertOptions& o, std::string& error) {
    if (o.asm_syntax.empty()) return true;
    // Parsed only to test the name; the value is dropped and the option stays as text.
    AsmSyntax syntax = AsmSyntax::Nasm;
    if (!asm_syntax_named(o.asm_syntax, syntax))
        return error = "--asm-syntax is nasm, gas or ca65, not " + shown(o.asm_syntax), false;
    // The mode tells where an output's format stands: in the output's path for one file, in --to
    // for a batch or a slice. So choose_mode must have run before this.
    bool one = o.mode == Mode::OneFile && format_of_path(o.output) == Format::Asm;
    bool each = (o.mode == Mode::Batch || o.mode == Mode::Slice) && format_of_extension(o.to) == Format::Asm;
    // A bundle or a palette written as assembler justifies the option too, whatever the mode.
    if (!one && !each && o.asm_bundle.empty() && format_of_path(o.palette_out) != Format::Asm)
        return error = "--asm-syntax is the syntax of an assembler output (.asm, .s), and there is none", false;
    return true;
}

}  // namespace

bool parse_convert_options(const std::vector<std::string>& args, ConvertOptions& o, std::string& error) {
    // Set by a bare -- and never cleared, so every argument after it is an input, even one that
    // begins with a dash.
    bool only_inputs = false;
    std::vector<DurationFrom> durations;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone dash and an empty argument count as inputs as well, and the test for empty must
        // come before a[0] is read.
        if (only_inputs || a.empty() || a[0] != '-' || a == "-") {
            o.inputs.push_back(a);
            continue;
        }
        if (a == "--") {
            only_inputs = true;
            continue;
        }
        // --pivot, --tag and --duration are handled apart from the tables, because their values
        // need more than a plain copy or a range check.
        if (a == "--pivot") {
            if (i + 1 >= args.size()) return error = "option --pivot needs a value", false;
            if (!parse_pivot(args[++i], o.pivot, error)) return false;
            continue;
        }
        if (a == "--tag") {
            if (i + 1 >= args.size()) return error = "option --tag needs a value", false;
            FrameTag tag;
            // The index moves on only after the tag is accepted, so that the messages can still
            // quote the argument at i + 1.
            if (!parse_frame_tag(args[i + 1], tag, error)) return false;
            // Names must differ, as each tag becomes an animation known by its name.
            for (const FrameTag& before : o.tags)
                if (before.name == tag.name)
                    return error = "--tag " + args[i + 1] + ": a second tag named " + shown(tag.name), false;
            o.tags.push_back(tag);
            ++i;
            continue;
        }
        if (a == "--duration") {
            if (i + 1 >= args.size()) return error = "option --duration needs a value", false;
            int ms = 0;
            const std::string& text = args[++i];
            if (!parse_option_number(text, ms) || ms < 1 || ms > kMostFrameMs)
                return error = "option --duration takes a number from 1 to " + std::to_string(kMostFrameMs) + ", not " +
                               text,
                       false;
            // The count of inputs so far is the index that the next input will get.
            durations.push_back({o.inputs.size(), ms});
            continue;
        }
        // The three tables are searched in turn without leaving early, and a name that none of
        // them holds is an unknown option.
        bool known = false;
        for (const FlagOption& f : kFlags) {
            if (a != f.name) continue;
            known = true;
            o.*f.target = true;
        }
        // Takes the next argument whatever it looks like, even one that begins with a dash, and
        // moves i past it. The reference a still names the option afterwards, so the messages and
        // the comparisons that follow are not disturbed.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return error = "option " + a + " needs a value", false;
            out = args[++i];
            return true;
        };
        for (const TextOption& t : kTextOptions) {
            if (a != t.name) continue;
            known = true;
            if (!value(o.*t.target)) return false;
            // A value given as an empty string would look the same as an option left out, so it is
            // refused here.
            if ((o.*t.target).empty()) return error = "option " + a + " needs a value", false;
        }
        for (const NumberOption& n : kNumberOptions) {
            if (a != n.name) continue;
            known = true;
            std::string text;
            if (!value(text)) return false;
            int v = 0;
            if (!parse_option_number(text, v) || v < n.least || v > n.most)
                return error = "option " + a + " takes a number from " + std::to_string(n.least) + " to " +
                               std::to_string(n.most) + ", not " + text,
                       false;
            o.*n.target = v;
        }
        if (!known) return error = "unknown option " + shown(a), false;
    }
    // Help needs no valid combination, so the checks between options are skipped; a malformed
    // option found in the walk above has already failed.
    if (o.help) return true;
    // The order matters: --duration applies to the inputs of the command line alone, the --frames
    // file then adds its own, and the GIF check needs the times of both.
    if (!apply_durations(durations, o, error) || !read_frames(o, error) || !check_gif_times(o, error)) return false;
    // Formats the converter reads pictures from are refused, PNG among them, though a PNG can
    // serve as a palette for --palette.
    if (!o.palette_out.empty() && info(format_of_path(o.palette_out)).picture_in)
        return error = "--palette-out writes a palette or source code, not a picture: " + o.palette_out, false;
    // Lets --to .png mean the same as --to png; done before choose_mode, which looks the extension
    // up and puts its own dot in the messages.
    if (!o.to.empty() && o.to[0] == '.') o.to.erase(0, 1);
    return choose_mode(o, error) && check_asm_syntax(o, error);
}

// Rounds to the nearest millisecond by adding half the divisor: 30 gives 1015 / 30 = 33 and 60
// gives 1030 / 60 = 17. The test for 0, no rate given, also keeps the division from dividing by
// zero.
int frame_ms(const ConvertOptions& o) { return o.fps == 0 ? kDefaultFrameMs : (1000 + o.fps / 2) / o.fps; }

// Written by hand beside the option tables, so a new option has to be added in both. Limits such
// as 16 pictures, 20 ms and 50 fps stand here as plain text and do not follow their constants.
std::string convert_usage() {
    return "usage: mosaiko convert [options] INPUT OUTPUT\n"
           "       mosaiko convert [options] --to FORMAT [-o DIR] INPUT...\n"
           "       mosaiko convert [options] --sheet SHEET.png [--columns N] [--gap PX] [--extrude N]\n"
           "                       [--data MAP.json] [--format hash|array|aseprite|mosaiko] [--pivot X,Y]\n"
           "                       [--tag NAME:FROM-TO[:DIRECTION]]... [--tileset MAP.tsx|MAP.tsj]\n"
           "                       [--tilemap MAP.tmj] [--godot FRAMES.tres] [--keep-going] INPUT...\n"
           "       mosaiko convert [options] --slice SHEET.png [--data MAP.json] --to FORMAT [-o DIR] [--skip-empty]\n"
           "                       [--keep-going]\n"
           "       mosaiko convert [options] --header OUT.h | --asm-bundle OUT.asm [--packed] [--asm-syntax SYNTAX]\n"
           "                       INPUT...\n"
           "       mosaiko convert [options] --gif OUT.gif [--fps N] [--loop N] [--duration MS] INPUT...\n"
           "       mosaiko convert [options] --link BASE_URL [--fps N] [--palette FILE] INPUT...\n"
           "       mosaiko convert --palette-out FILE [--palette FILE]\n"
           "\n"
           "Formats by extension: .gra .gfx .asc .inc .png (read and write), .c .h .asm .s\n"
           "(write); palettes .gpl .pal .hex, a .png strip or grid of 16 colour cells, or\n"
           "16 bytes of palette registers.\n"
           "\n"
           "  --to FORMAT          each input to FORMAT, named after it, into -o DIR (default: beside it)\n"
           "  --sheet SHEET.png    all inputs on one sheet of 16 x 16 cells, in the order given\n"
           "  --columns N          cells across the sheet (default: up to 16)\n"
           "  --gap PX             pixels between cells (on --sheet and --slice)\n"
           "  --data MAP.json      each cell's name and rectangle: written with --sheet, read with --slice\n"
           "  --format LAYOUT      the map's layout: hash (the default) or array, as sprite packers\n"
           "                       write and game engines load; aseprite, frames named by their\n"
           "                       number as Phaser's and HaxeFlixel's Aseprite loaders want them;\n"
           "                       or mosaiko\n"
           "  --tag NAME:FROM-TO[:DIRECTION]\n"
           "                       frames FROM to TO (from 0) are the animation NAME, played forward\n"
           "                       (the default), reverse or pingpong: in the map, as a tile animation\n"
           "                       in the tileset and the Tiled map, and in the Godot frames\n"
           "  --fps N              frames a second, in the GIF, the link, the map, the tile animations\n"
           "                       and the Godot frames (default: 100 ms a frame)\n"
           "  --pivot X,Y          the point of the 16 x 16 picture that engines place each frame by\n"
           "  --extrude N          each cell's edge pixels repeated N times round it (needs --gap 2N)\n"
           "  --tileset MAP.tsx    the sheet as a Tiled tileset (.tsj: Tiled's JSON), each tile\n"
           "                       named, each tag a tile animation\n"
           "  --tilemap MAP.tmj    a Tiled map of one layer, its tileset inside, the tiles as on the sheet\n"
           "  --godot FRAMES.tres  the tags as a Godot 3 SpriteFrames resource\n"
           "  --slice SHEET.png    one file per cell, named as --data says, or SHEET_rROW_cCOLUMN\n"
           "  --skip-empty         no file for a cell all of one colour\n"
           "  --keep-going         a sheet, GIF or bundle keeps an empty cell for an input that\n"
           "                       failed, a slice writes the cells that did not (otherwise\n"
           "                       nothing is written)\n"
           "  --gif OUT.gif        the inputs as the frames of an animated GIF\n"
           "  --loop N             how many times the GIF plays (default: 0, for ever)\n"
           "  --duration MS        the inputs after it last MS ms each in the GIF and the map, up to\n"
           "                       the next --duration (a GIF takes at least 20 ms, or 50 fps, as\n"
           "                       browsers slow shorter frames)\n"
           "  --link BASE_URL      print the address BASE_URL#s=... that holds the inputs (up to\n"
           "                       16) as .GRA bytes in base64url, with &fps=N of --fps and &p= the\n"
           "                       16 colours of --palette; `mosaiko LINK` and the page open it\n"
           "  --frames FILE        inputs listed one a line after those given, NAME or NAME=MS for\n"
           "                       its own time; a name is from FILE's folder\n"
           "  --header OUT.h       all inputs in one C header: palette, sprites, their indexes by name\n"
           "  --asm-bundle OUT.asm the same as assembler source\n"
           "  --asm-syntax SYNTAX  assembler for nasm, gas (GNU as) or ca65 (cc65's), whatever the\n"
           "                       extension (default: .s for GNU as, .asm for NASM)\n"
           "  --scale N            PNG pixels per picture pixel, out and in\n"
           "  --palette FILE       the colours of colour numbers 0 to 15 in PNGs\n"
           "  --palette-out FILE   the palette in use, in the format of FILE's extension (.c, .asm: a table)\n"
           "  --transparent N      colour number N is transparent in PNGs\n"
           "  --from FORMAT        read every input as FORMAT, whatever its extension\n"
           "  --watch              run again whenever an input changes or a new file matches a\n"
           "                       quoted pattern ('sprites/*.GRA'); only changed outputs are\n"
           "                       written; Ctrl-C ends it\n"
           "  --nearest            a PNG colour not in the palette takes the nearest one\n"
           "  --by-index           an indexed PNG of up to 16 colours is read by index, whatever its colours\n"
           "  --packed             C and assembler: two pixels a byte, left in the high nibble\n"
           "\n"
           "Exit status: 0 when everything was converted, 1 when any input failed,\n"
           "2 for a bad command line.\n";
}

bool parse_option_number(std::string_view text, int& out) {
    // Six digits at most keep the value to 999999, which an int holds, so the sum below cannot
    // overflow. Leading zeros count: 000010 is 10, but 0000010 is refused.
    if (text.empty() || text.size() > 6) return false;
    out = 0;
    // Digits only, with no sign, space or point: 250 grows as 2, 25, 250. On a false return out
    // may hold the digits read so far, 12 for 12x, so callers must not use it then.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace host::convert
