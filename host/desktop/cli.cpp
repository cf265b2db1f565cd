// Parsing mosaiko's command line.
#include "host/desktop/cli.h"

#include "host/convert/sprite_link.h"
#include "host/desk/tool_keys.h"
#include "host/desktop/open_file.h"
#include "host/help/help.h"
#include "host/script/script_reader.h"

namespace host {
namespace {

// The options that take a value, and where the value goes.
struct ValueOption {
    // Compared with the whole argument, so the dashes are part of it.
    const char* name;
    // A pointer to a member names the string without needing an object; parse_command_line applies
    // it to `o.outputs`.
    std::string RunOutputs::*target;
};
// The parser's loop over this table handles a missing value, a repeat and an empty name alike, so
// another output file needs its string in RunOutputs and an entry here, besides its line in the
// usage text.
constexpr ValueOption kOutputOptions[] = {
    {"--screenshot", &RunOutputs::screenshot},
    {"--dump-screen", &RunOutputs::dump_screen},
    {"--dump-palette", &RunOutputs::dump_palette},
};

// The script is turned into inputs while the command line is read, so a mistake in it is a bad
// command line and nothing has started yet. The message gives the place, for instance "--keys,
// position 12: " and then the reader's own words.
bool parse_keys(const std::string& text, Options& o, std::string& error) {
    KeyScriptError e;
    if (!parse_script_inputs(text, o.inputs, e)) {
        error = "--keys, position " + std::to_string(e.position) + ": " + e.message;
        return false;
    }
    return true;
}

}  // namespace

// The tools' keys come from tool_keys_help and the panel key's name from help.h, so neither is
// spelt out a second time in this text. The first literal is made a std::string because two
// literals cannot be joined with `+`.
std::string usage_text() {
    return std::string(
               "usage: mosaiko [DIR | --disk DIR | --home-disk] [FILE | --open FILE | LINK]\n"
               "               [--keys TEXT | --keys-file FILE]\n"
               "               [--screenshot FILE.png] [--dump-screen FILE] [--dump-palette FILE]\n"
               "               [--stop-before-exit] [--integer-scale] [--no-driver]\n"
               "       mosaiko convert [options] INPUT... (mosaiko convert --help)\n"
               "       mosaiko recover [--session N] [DIR] | --list (mosaiko recover --help)\n"
               "       mosaiko --help | --version\n"
               "\n"
               "Without --keys the editor opens in a window. With --keys or --keys-file it\n"
               "runs headless until the program ends or the keys run out (status 3).\n"
               "DIR is the folder that is the machine's disk: the editor's file names are\n"
               "relative to it (default: the current directory).\n"
               "FILE (.GRA, .GFX or .ASC) is loaded at start by the program's own load\n"
               "command; without DIR its folder is the disk, with DIR it must lie in it.\n"
               "LINK (an http://, https:// or file:// address with #s=, as `mosaiko convert\n"
               "--link` prints) puts its pictures into the disk as LINK01.GRA, LINK02.GRA...\n"
               "(names no file there has, in any case) and loads the first in the same way.\n"
               "In a key script every character is its own key; <Name> names a key:\n"
               "  <Enter> <Esc> <Backspace> <Tab> <lt> <Up> <Down> <Left> <Right>\n"
               "  <F1>..<F10> <Shift-F1>..<Shift-F10> <Alt-A>..<Alt-Z> <Ctrl-Break>\n"
               "  <Ext-XX> (extended key, scan code XX) <Chr-XX> (character code XX)\n"
               "and these host actions act as the window's mouse and undo do:\n"
               "  <Click-I-J> <RightClick-I-J> (grid cell column I, row J, 1 to 16)\n"
               "  <Drag-I1-J1-I2-J2> (up to 1024 cells may follow) <Swatch-N> (colour 0 to 15)\n"
               "  <Paint-I1-J1-...> (these cells alone, none between: the tiled preview's and the\n"
               "  pixel-perfect pencil's strokes) <Undo> <Redo>\n"
               "and the drawing tools (one undo step each; the cursor and the brush stay):\n"
               "  <Fill-I-J> <Line-I1-J1-I2-J2> <Rect-...> <FilledRect-...> <Ellipse-...>\n"
               "  <FilledEllipse-...> <Mirror-Off|X|Y|XY> <FlipH> <FlipV> <RotateCW>\n"
               "  <RotateCCW> <Rotate180> <Shift-Left|Right|Up|Down> <Replace-A-B>\n"
               "  <Select-I1-J1-I2-J2> <SelectAll> <SelectNone> <Copy> <Cut> <Paste-I-J>\n"
               "  <PasteTransparent-I-J-N> <Clip-ROW-ROW...> (rows of hexadecimal colours)\n"
               "and the studio's file actions on the disk folder, each NAME spelt as on the\n"
               "disk, with %XX for '%', '-', '<', '>', a space or a byte beyond ASCII:\n"
               "  <DeleteFile-NAME> <RenameFile-NAME-NEW> <DuplicateFile-NAME-NEW>\n"
               "  <DropFile-NAME-BYTES> (a file dropped on the window, its bytes in hexadecimal)\n"
               "\n"
               "In the window (and on the page) the left button uses the current tool, the\n"
               "right button takes a cell's colour, Shift with a drag draws a line, and:\n") +
           std::string(tool_keys_help()) +
           "The window keeps for itself F11 and Alt+Enter (full screen), Ctrl+F11 (whole\n"
           "multiples), F12 (a screenshot into the disk folder), Ctrl+Z and Ctrl+Y (undo\n"
           "and redo) and " +
           help::kPanelKeyName +
           " (the studio panel, hidden or shown). The panel's sprite palette, a palette\n"
           "file of the disk folder that the folder remembers in mosaiko-palette.txt,\n"
           "gives the colours the studio shows and exports sprites in; the PC's\n"
           "registers are never touched.\n"
           "\n"
           "  --open FILE             load FILE at start, typing the load command\n"
           "  --home-disk             the disk is ~/Mosaiko (made when missing) unless\n"
           "                          DIR is given, or FILE's folder when FILE is\n"
           "  --screenshot FILE.png   the display when the run ends, at native size\n"
           "  --dump-screen FILE      the 32768 bytes of screen memory when the run ends\n"
           "  --dump-palette FILE     the 16 palette registers when the run ends\n"
           "  --stop-before-exit      end where the program last waited for a command,\n"
           "                          before the keys that ended it (for a journal)\n"
           "  --integer-scale         the window shows the display at a whole multiple\n"
           "                          of 320 x 200 (Ctrl+F11 switches it in the window)\n"
           "  --no-driver             start the machine without its graphics driver\n"
           "\n"
           "Exit status: 0 after the exit command, 1 without a graphics driver,\n"
           "255 after Ctrl-Break, 3 when the keys ran out (or --stop-before-exit\n"
           "stopped), 2 for a bad command line, keys file or disk folder (the editor\n"
           "does not start), 4 when an output could not be written, 5 when the keys\n"
           "file changed or could no longer be read while the run read it.\n";
}

// Reads the arguments from left to right and stops at the first mistake, with its message in
// `error`; `o` may then be half filled and should not be used. The order of the branches matters:
// a link, a picture file and a folder can all come without an option, and the first test that fits
// takes the argument.
bool parse_command_line(const std::vector<std::string>& args, Options& o, std::string& error) {
    // Kept apart from the options because an empty script leaves no inputs behind, so `o.inputs`
    // could not tell that --keys was given.
    bool have_keys = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the element, not to the position: it still names the option in messages
        // after `value` has moved `i` on.
        const std::string& a = args[i];
        // Takes the next argument as the option's value and steps past it, so the loop does not
        // read it again. With `--disk ART`, `i` goes from 0 to 1 here and the loop goes on at 2.
        // The value is taken as it stands, even when it begins with a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Only noted: the arguments after it are still read, and a mistake in one of them
            // still fails the whole line.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--no-driver") {
            o.with_driver = false;
        } else if (a == "--integer-scale") {
            o.integer_scale = true;
        } else if (a == "--stop-before-exit") {
            o.stop_before_exit = true;
        } else if (a == "--home-disk") {
            // Does not fill `o.disk`, so a folder may be given as well without counting as a
            // second one.
            o.home_disk = true;
        } else if (convert::looks_like_sprite_link(a)) {
            // A link and a file share one place, as either is what gets loaded at start: a file
            // followed by a link is refused just as two files are.
            if (!o.open.empty() || !o.link.empty()) {
                error = "only one file may be opened";
                return false;
            }
            o.link = a;
        } else if (a == "--open" || (!a.starts_with("-") && names_picture_file(a))) {
            // A bare argument comes here when names_picture_file accepts it; the other bare ones
            // go on to the disk folder below. With --open or --disk the option decides instead of
            // the name.
            if (!o.open.empty() || !o.link.empty()) {
                error = "only one file may be opened";
                return false;
            }
            if (a == "--open" && !value(o.open)) return false;
            if (a != "--open") o.open = a;
            // An empty string means that no file was given, both in the check above and to whoever
            // reads the options, so an empty name cannot be accepted.
            if (o.open.empty()) {
                error = "--open needs a file name";
                return false;
            }
        } else if (a == "--disk" || !a.starts_with("-")) {
            // Counts folders given either way, so `ART --disk ART` is refused although both name
            // the same one.
            if (!o.disk.empty()) {
                error = "only one disk folder may be given";
                return false;
            }
            if (a == "--disk" && !value(o.disk)) return false;
            if (a != "--disk") o.disk = a;
            // An empty bare argument does not begin with a dash and so can get this far; it is
            // refused because an empty `o.disk` stands for no folder given.
            if (o.disk.empty()) {
                error = "the disk folder needs a name";
                return false;
            }
        } else if (a == "--keys" || a == "--keys-file") {
            // This also refuses the same option given twice, since both set the one flag.
            if (have_keys) {
                error = "only one of --keys and --keys-file may be given";
                return false;
            }
            have_keys = true;
            // Either option makes the run headless, even when the script turns out empty; the
            // check after the loop relies on it.
            o.headless = true;
            std::string text;
            if (!value(text)) return false;
            // Only the path of a keys file is kept and the file is not opened here, while the text
            // of --keys is parsed at once into `o.inputs`.
            if (a == "--keys-file") o.keys_file = text;
            else if (!parse_keys(text, o, error)) return false;
        } else {
            // What is left begins with a dash and is either an output option or unknown; `known`
            // tells the two apart once the table has been searched.
            bool known = false;
            for (const ValueOption& v : kOutputOptions) {
                if (a != v.name) continue;
                known = true;
                // A reference into `o.outputs`, so that `value` writes the file name straight to
                // its place.
                std::string& target = o.outputs.*v.target;
                // A filled string shows that the option came before. This holds because an empty
                // file name is refused below.
                if (!target.empty()) {
                    error = "option " + a + " may be given only once";
                    return false;
                }
                if (!value(target)) return false;
                if (target.empty()) {
                    error = "option " + a + " needs a file name";
                    return false;
                }
            }
            if (!known) {
                error = "unknown option " + a;
                return false;
            }
        }
    }
    // Checked only after the loop, because the options may come in any order: `--stop-before-exit
    // --keys x` is as good as the other way round.
    if (o.stop_before_exit && !o.headless) {
        error = "--stop-before-exit needs --keys or --keys-file";
        return false;
    }
    return true;
}

}  // namespace host
