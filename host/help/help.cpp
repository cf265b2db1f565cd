// The help reference's rows.
#include "host/help/help.h"

#include <string_view>

#include "host/help/file_limits.h"

namespace host::help {
namespace {

using P = HelpPart;

// The row for drops names the largest file taken.
static_assert(kMaxPictureFileBytes == std::size_t{1} << 20, "the drop row says 1 MB");

constexpr HelpRow kRows[] = {
    {P::Program, "cursor keys, `\\|` `~` `` ` ``", "move the cursor (wraps round at the edges)"},
    {P::Program, "`0`-`9`, `A`-`F`", "paint the cursor cell with colour 0 to 15"},
    {P::Program, "Alt-B", "blank the picture and the sample area"},
    {P::Program, "F1-F10, Shift-F1-Shift-F5", "rotate the palette (rotation 1 to 15)"},
    {P::Program, "Alt-D", "set one palette register: colour number, then colour value (`q` leaves)"},
    {P::Program, "Alt-T", "reset the palette"},
    {P::Program, "Alt-R / Alt-G", "save / load a packed picture file (.GRA)"},
    {P::Program, "Alt-S / Alt-L", "save / load a driver picture file (.GFX)"},
    {P::Program, "Alt-P", "draw the picture four times in the sample area"},
    {P::Program, "Alt-A / Alt-M", "save / load a word-array file (.ASC), on the text screen"},
    {P::Program, "Alt-C", "export a constant include file (.INC)"},
    {P::Program, "Alt-Q", "exit (`y` saves an .ASC first)"},
    {P::Program, "Ctrl-Break", "end at once"},
    {P::Mouse, "click a grid cell", "go there and paint it with the brush"},
    {P::Mouse, "right-click a grid cell", "go there; the brush takes its colour"},
    {P::Mouse, "drag over the grid", "paint every cell passed, one undo step"},
    {P::Mouse, "click a swatch or its label", "the brush becomes that colour"},
    {P::Mouse, "Ctrl+Z", "undo"},
    {P::Mouse, "Ctrl+Y, Ctrl+Shift+Z", "redo"},
    {P::Window, "F11, Alt+Enter", "full screen and back"},
    {P::Window, "Ctrl+F11", "whole multiples of 320 x 200 on and off"},
    {P::Window, "F12", "a screenshot of the display into the disk folder"},
    {P::Window, "closing the window", "the exit question, or a dialog at a prompt"},
    {P::Window, "Shift+F11", "hide or show the studio panel"},
    {P::Window, "dropping files on the window",
     "put each file of up to 1 MB on the disk, under a name the program can type, asking before it "
     "replaces one (journalled as `<DropFile-NAME-BYTES>`); the first PNG of a drop is painted in instead"},
    {P::Panel, "click a shelf picture", "load it (a PNG is painted in, one undo step)"},
    {P::Panel, "New, Save, Save as", "Alt-B, or the picture's save command with its name"},
    {P::Panel, "Duplicate, Rename, Delete",
     "file operations on the disk folder, after a question (journalled as `<DuplicateFile-NAME-NEW>`, "
     "`<RenameFile-NAME-NEW>`, `<DeleteFile-NAME>`)"},
    {P::Panel, "Tiled, Animation, Onion skin", "previews of the picture and its sequence"},
    {P::Panel, "click or drag the tiled preview",
     "paint the grid cells it shows (column and row modulo 16), one undo step (journalled as `<Paint-I1-J1-...>`)"},
    {P::Panel, "click the colour bar",
     "the brush becomes that colour, as a swatch click does; the brush is shown beside the bar, and its swatch "
     "is marked over the display"},
    {P::Panel, "Load palette, Save palette", "the registers set by Alt-D keys, or written as a file"},
    {P::Panel, "Sprite palette, Game colours view",
     "the game's 16 colours from a .gpl, .pal, .hex or PNG strip of the disk for the shelf, previews and exports "
     "(the disk remembers it); the view draws them over the grid, never into the screen"},
    {P::Panel, "click a history step", "that many undos or redos"},
    {P::Panel, "a tool button", "what its key does (the tip names it); Replace takes the colour under the cursor"},
};

}  // namespace

std::span<const HelpRow> help_rows() { return kRows; }

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// `text` with each escaped bar of a table cell written as the bar itself.
std::string unescaped_bars(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\\|") == 0) ++at;
        out += text[at];
    }
    return out;
}

// How many backquotes follow one another from `at`.
std::size_t backquotes_at(std::string_view text, std::size_t at) {
    std::size_t end = text.find_first_not_of('`', at);
    return (end == kNone ? text.size() : end) - at;
}

// Where the first run of exactly `run` backquotes from `from` begins, or kNone.
std::size_t closing_run(std::string_view text, std::size_t from, std::size_t run) {
    for (std::size_t at = text.find('`', from); at != kNone; at = text.find('`', at)) {
        std::size_t n = backquotes_at(text, at);
        if (n == run) return at;
        at += n;
    }
    return kNone;
}

}  // namespace

// Markdown's code: a run of backquotes opens it and the next run of as many
// closes it, so `` ` `` is the backquote key itself. The code shows without
// its marks and without the one space that pads it on either side; a run
// that nothing closes stands for itself.
std::string help_plain(const char* text) {
    const std::string_view in(text);
    std::string out;
    std::size_t at = 0;
    while (at < in.size()) {
        std::size_t mark = in.find('`', at);
        out += unescaped_bars(in.substr(at, mark == kNone ? kNone : mark - at));
        if (mark == kNone) break;
        std::size_t run = backquotes_at(in, mark);
        std::size_t close = closing_run(in, mark + run, run);
        if (close == kNone) {
            out.append(run, '`');
            at = mark + run;
            continue;
        }
        std::string_view code = in.substr(mark + run, close - mark - run);
        if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' && code.find_first_not_of(' ') != kNone)
            code = code.substr(1, code.size() - 2);
        out += unescaped_bars(code);
        at = close + run;
    }
    return out;
}

const char* help_part_title(HelpPart part) {
    switch (part) {
        case P::Program: return "The program's keys";
        case P::Mouse: return "Mouse, undo and redo";
        case P::Window: return "The window's own keys";
        case P::Panel: return "The studio panel";
    }
    return "";
}

std::string help_markdown() {
    std::string out;
    bool first = true;
    HelpPart part{};
    for (const HelpRow& row : kRows) {
        if (first || row.part != part) {
            if (!first) out += "\n";
            out +=
                std::string("**") + help_part_title(row.part) + "**\n\n| Key or action | What it does |\n|---|---|\n";
            part = row.part;
            first = false;
        }
        out += std::string("| ") + row.keys + " | " + row.action + " |\n";
    }
    return out;
}

}  // namespace host::help
