// The help reference's rows.
#include "host/help/help.h"

namespace host::help {
namespace {

using P = HelpPart;

// Holds the help texts as one constant table and serves it in two forms: help_rows gives the raw
// rows, and help_markdown builds the finished tables from them. The texts are Markdown as they
// stand, so a caller that shows rows elsewhere passes each text through help_plain. Row order
// matters: help_markdown walks the table once and opens a new section whenever the part changes,
// so the rows of one part must stay together.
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
     "copy .GRA, .GFX, .ASC into the disk (journalled as `<DropFile-NAME-BYTES>`); paint a PNG in"},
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

// The span views the static table, so it stays valid for the whole run and nothing is copied or
// freed.
std::span<const HelpRow> help_rows() { return kRows; }

std::string help_plain(const char* text) {
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        // A backslash is dropped only in front of a bar, so `\|` leaves the bar and a backslash
        // elsewhere stays. Looking at c[1] stays in bounds, since *c is not the terminator and the
        // text goes on at least that far.
        if (*c == '`' || (*c == '\\' && c[1] == '|')) continue;
        out += *c;
    }
    return out;
}

const char* help_part_title(HelpPart part) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a part is added to HelpPart.
    switch (part) {
        case P::Program: return "The program's keys";
        case P::Mouse: return "Mouse, undo and redo";
        case P::Window: return "The window's own keys";
        case P::Panel: return "The studio panel";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    return "";
}

std::string help_markdown() {
    std::string out;
    bool first = true;
    // Starts out as Program, the enumerator with value 0, which is also the first row's part.
    // Comparing parts alone would therefore leave out the first heading, which is why `first` is
    // tested too.
    HelpPart part{};
    for (const HelpRow& row : kRows) {
        if (first || row.part != part) {
            // The empty line ends the table before it; without it Markdown would take the next
            // title as one more row.
            if (!first) out += "\n";
            out +=
                std::string("**") + help_part_title(row.part) + "**\n\n| Key or action | What it does |\n|---|---|\n";
            // Only the latest part is remembered, so rows in the order Program, Mouse, Program
            // would give three tables, two of them with the same title.
            part = row.part;
            first = false;
        }
        // The texts go in unchanged, so a bar inside one must already be written `\|` in the
        // table, as in the cursor keys row; a bare one would start another column. Neither pointer
        // may be null, as both are appended as C strings.
        out += std::string("| ") + row.keys + " | " + row.action + " |\n";
    }
    return out;
}

}  // namespace host::help
