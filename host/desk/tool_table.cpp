// The tool table's entries, and what each tool does to the picture.
#include "host/desk/tool_table.h"

#include <optional>

namespace host::desk {
namespace {

// Works on a copy, so `now` stays as the program shows it; append_painting needs both pictures to
// type keys only for the cells that differ. A cell listed twice just gets the same colour again,
// so shapes may overlap their own mirror images.
Picture painted(const Picture& now, const std::vector<Cell>& cells, int colour) {
    Picture out = now;
    for (Cell c : cells) out.at(c) = static_cast<uint8_t>(colour);
    return out;
}

// The box that the changes to the picture act on: the selection, or else
// all of the picture.
Box working_box(const ToolState& state) { return state.selection.value_or(Box::whole()); }

// Both corners belong to the box, hence the `<=`: a box from (2, 3) to (4, 3) clears three cells.
// `first` must not lie past `last` on an axis, or the loops clear nothing.
Picture cleared(const Picture& now, Box box) {
    Picture out = now;
    for (int j = box.first.j; j <= box.last.j; ++j)
        for (int i = box.first.i; i <= box.last.i; ++i) out.at({i, j}) = 0;
    return out;
}

// The table's `shape` column holds plain functions of two cells, so these four fix the last
// argument of rect_cells and ellipse_cells: false for the edge alone, true for the inside as well.
std::vector<Cell> rect_edge(Cell a, Cell b) { return rect_cells(a, b, false); }
std::vector<Cell> rect_whole(Cell a, Cell b) { return rect_cells(a, b, true); }
std::vector<Cell> ellipse_edge(Cell a, Cell b) { return ellipse_cells(a, b, false); }
std::vector<Cell> ellipse_whole(Cell a, Cell b) { return ellipse_cells(a, b, true); }

// A shape paints its cells and their mirror images with the brush.
ToolOutcome paint_shape(const ToolCall& c) {
    // The five shape entries share this function as their `act`; the tool in the input leads back
    // to the entry whose `shape` gives the cells.
    const Input& in = c.input;
    // `shape` is called without a null check, so an entry may name paint_shape only when it also
    // names a shape function. The mirror images join the cells before painting, which makes shape
    // and images one picture and one outcome.
    return {painted(c.now, mirrored(tool_entry(in.tool).shape(in.from, in.to), c.state.mirror), c.brush)};
}

// A fill paints no mirror images: the area it fills is its own.
ToolOutcome fill(const ToolCall& c) { return {painted(c.now, fill_cells(c.now, c.input.from), c.brush)}; }

// Only the desk's state changes. The empty outcome, with neither picture nor refusal, asks for no
// painting. `c` is const, but its `state` is a reference, so the tools can still write through it.
ToolOutcome select(const ToolCall& c) {
    c.state.selection = Box::of(c.input.from, c.input.to);
    return {};
}

// The box is stored even though working_box would give the same one without a selection: a set
// selection is also what the outline and a paste's fallback cell come from.
ToolOutcome select_all(const ToolCall& c) {
    c.state.selection = Box::whole();
    return {};
}

// Without a selection the next tool acts on the whole picture, not on nothing: a cut after this
// clears all of it.
ToolOutcome select_none(const ToolCall& c) {
    c.state.selection.reset();
    return {};
}

// The cells go two ways: into the desk's clip, which a later paste reads, and out as text for the
// system clipboard. The picture is left unset, so nothing is painted.
ToolOutcome copy(const ToolCall& c) {
    c.state.clip = copied(c.now, working_box(c.state));
    ToolOutcome out;
    // The text is made from the clip just stored, so both hold the same cells.
    out.copied = clip_text(c.state.clip);
    return out;
}

// Builds on copy, which fills the clip and the clipboard text and leaves the selection alone, so
// the cells cleared are exactly the cells copied. Both steps read `c.now`, which cleared does not
// change.
ToolOutcome cut(const ToolCall& c) {
    ToolOutcome out = copy(c);
    out.picture = cleared(c.now, working_box(c.state));
    return out;
}

// `transparent` is the colour whose cells are left out of the paste. A plain paste gives -1, which
// is no cell's colour, so every cell counts.
ToolOutcome paste_with(const ToolCall& c, int transparent) {
    // The clip stays empty until a copy, a cut or a Clip action fills it. A refusal carries no
    // picture, only the words for the title.
    if (c.state.clip.empty()) return {std::nullopt, kNothingCopied};
    return {pasted(c.now, c.state.clip, c.input.from, transparent)};
}
ToolOutcome paste(const ToolCall& c) { return paste_with(c, -1); }
// The colour comes with the input: <PasteTransparent-3-4-0> pastes at column 3, row 4 and leaves
// out the cells of colour 0.
ToolOutcome paste_transparent(const ToolCall& c) { return paste_with(c, c.input.colour); }

// The turn is a template argument because `act` is a plain function pointer and cannot carry a
// value with it; each entry names its own instance.
template <Turn kTurn>
ToolOutcome turn(const ToolCall& c) {
    // An empty result is reported as the wish for a square, so turned must fail for no other
    // reason. A box 3 wide and 2 high would need 2 by 3 after a quarter turn. Without a selection
    // the box is the whole 16 by 16 grid, which is square.
    std::optional<Picture> out = turned(c.now, working_box(c.state), kTurn);
    if (!out) return {std::nullopt, kRotationWantsSquare};
    return {out};
}

// `colour` is the one replaced and `other` what it becomes, as A and B in <Replace-A-B>. The
// call's own brush is not read here.
ToolOutcome replace(const ToolCall& c) {
    return {replaced(c.now, working_box(c.state), c.input.colour, c.input.other)};
}

// `variant` must hold the number of a Mirror value, as the cast does not check it. The mode stays
// in the state for the shapes that follow; what is already painted does not change.
ToolOutcome set_mirror(const ToolCall& c) {
    c.state.mirror = static_cast<Mirror>(c.input.variant);
    return {};
}

// The keys leave alone the letters that are the PC's own control keys
// (Ctrl+H is backspace, Ctrl+I is tab, Ctrl+J and Ctrl+M are enter), and
// Ctrl+Z and Ctrl+Y, which are undo and redo. They also leave alone the keys
// a browser keeps for itself whatever the page asks (Ctrl+N, Ctrl+T and
// Ctrl+W open and close tabs and windows, Ctrl+Q quits), so that the page has
// the same keys as the window.
namespace entries {  // the tools' names without "Tool::" here, where they would hide the type Mirror
using enum Tool;
using A = ToolArgs;
using R = ToolRow;
using K = ToolKeyUse;
using D = ToolDrag;

// clang-format off
constexpr ToolEntry kTools[] = {
    {Pencil, "", A::None, "P", false, "Pen", "Pencil",
     "the mouse paints cell by cell (the pencil, at the start)", R::Mouse, K::Pick, D::None, "pencil", nullptr, nullptr},
    {PixelPencil, "", A::None, "L", true, "Pen px", "Pixel-perfect pencil",
     "the mouse paints cell by cell, leaving out the corner cell of every L a drag turns (pixel-perfect)", R::Mouse,
     K::Pick, D::Perfect, "pixel-perfect pencil", nullptr, nullptr},
    {Line, "Line", A::TwoCells, "L", false, "Line", "Line",
     "the mouse draws lines", R::Mouse, K::Pick, D::Shape, "line", line_cells, paint_shape},
    {Rect, "Rect", A::TwoCells, "R", false, "Box", "Rectangle",
     "the mouse draws rectangles", R::Mouse, K::Pick, D::Shape, "rectangle", rect_edge, paint_shape},
    {FilledRect, "FilledRect", A::TwoCells, "R", true, "Box#", "Filled rectangle",
     "the mouse draws filled rectangles", R::Mouse, K::Pick, D::Shape, "filled rectangle", rect_whole, paint_shape},
    {Ellipse, "Ellipse", A::TwoCells, "E", false, "Oval", "Ellipse",
     "the mouse draws ellipses", R::Mouse, K::Pick, D::Shape, "ellipse", ellipse_edge, paint_shape},
    {FilledEllipse, "FilledEllipse", A::TwoCells, "E", true, "Oval#", "Filled ellipse",
     "the mouse draws filled ellipses", R::Mouse, K::Pick, D::Shape, "filled ellipse", ellipse_whole, paint_shape},
    {Fill, "Fill", A::Cell, "F", false, "Fill", "Fill",
     "the mouse fills", R::Mouse, K::Pick, D::Point, "fill", nullptr, fill},
    {Select, "Select", A::TwoCells, "S", false, "Sel", "Select",
     "the mouse selects a box", R::Mouse, K::Pick, D::Box, "select", nullptr, select},
    {SelectAll, "SelectAll", A::None, "A", false, "All", "Select all",
     "select all", R::Selection, K::Act, D::None, nullptr, nullptr, select_all},
    {SelectNone, "SelectNone", A::None, "D", false, "None", "Select none",
     "select none", R::Selection, K::Act, D::None, nullptr, nullptr, select_none},
    {Copy, "Copy", A::None, "C", false, "Copy", "Copy",
     "copy the selection (or all), also to the system clipboard", R::Selection, K::Act, D::None, nullptr, nullptr, copy},
    {Cut, "Cut", A::None, "X", false, "Cut", "Cut",
     "cut the selection (or all) to colour 0", R::Selection, K::Act, D::None, nullptr, nullptr, cut},
    {Paste, "Paste", A::Cell, "V", false, "Paste", "Paste",
     "paste at the cell under the pointer (or the system clipboard's rows)", R::Selection, K::AtPointer, D::None,
     nullptr, nullptr, paste},
    {PasteTransparent, "PasteTransparent", A::CellAndColour, "V", true, "Paste over", "Paste over",
     "paste, leaving out cells of colour 0", R::Selection, K::AtPointer, D::None, nullptr, nullptr, paste_transparent},
    {FlipH, "FlipH", A::None, "G", false, "Flip H", "Flip left-right",
     "flip left to right", R::Turn, K::Act, D::None, nullptr, nullptr, turn<Turn::FlipH>},
    {FlipV, "FlipV", A::None, "G", true, "Flip V", "Flip top-bottom",
     "flip top to bottom", R::Turn, K::Act, D::None, nullptr, nullptr, turn<Turn::FlipV>},
    {RotateCW, "RotateCW", A::None, "U", false, "Rot R", "Rotate right",
     "rotate a quarter clockwise", R::Turn, K::Act, D::None, nullptr, nullptr, turn<Turn::RotateCW>},
    {RotateCCW, "RotateCCW", A::None, "U", true, "Rot L", "Rotate left",
     "rotate a quarter anticlockwise", R::Turn, K::Act, D::None, nullptr, nullptr, turn<Turn::RotateCCW>},
    {Rotate180, "Rotate180", A::None, "O", false, "Rot 180", "Rotate half",
     "rotate a half turn", R::Turn, K::Act, D::None, nullptr, nullptr, turn<Turn::Rotate180>},
    {ShiftLeft, "Shift-Left", A::None, "Left", false, "<", "Shift left",
     "shift a cell left, round the edge", R::Shift, K::Act, D::None, nullptr, nullptr, turn<Turn::ShiftLeft>},
    {ShiftRight, "Shift-Right", A::None, "Right", false, ">", "Shift right",
     "shift a cell right, round the edge", R::Shift, K::Act, D::None, nullptr, nullptr, turn<Turn::ShiftRight>},
    {ShiftUp, "Shift-Up", A::None, "Up", false, "^", "Shift up",
     "shift a cell up, round the edge", R::Shift, K::Act, D::None, nullptr, nullptr, turn<Turn::ShiftUp>},
    {ShiftDown, "Shift-Down", A::None, "Down", false, "v", "Shift down",
     "shift a cell down, round the edge", R::Shift, K::Act, D::None, nullptr, nullptr, turn<Turn::ShiftDown>},
    {Replace, "Replace", A::Colours, "K", false, "Replace", "Replace colour",
     "the colour under the pointer becomes the brush colour everywhere", R::Shift, K::ColourAtPointer, D::None,
     nullptr, nullptr, replace},
    {Mirror, "Mirror", A::MirrorMode, "B", false, "Mirror", "Mirror mode",
     "mirror mode: off, left-right, top-bottom, both", R::Shift, K::NextMirror, D::None, nullptr, nullptr, set_mirror},
};
// clang-format on
}  // namespace entries
using entries::kTools;

// Compares each pair once, since `b` starts after `a`. Being constexpr, it runs while compiling
// and costs the program nothing.
constexpr bool each_tool_once() {
    for (std::size_t a = 0; a < std::size(kTools); ++a)
        for (std::size_t b = a + 1; b < std::size(kTools); ++b)
            if (kTools[a].tool == kTools[b].tool) return false;
    return true;
}
// tool_entry returns the first match, so a second entry for the same tool would never be found by
// it. A tool with no entry is not noticed here.
static_assert(each_tool_once(), "a tool has two entries");

// The order is the order of the key's steps, and Off has to stay first because mirror_mode falls
// back to the first entry.
constexpr MirrorMode kMirrorModes[] = {
    {Mirror::Off, "Off", "Mirror: off", ""},
    {Mirror::X, "X", "Mirror: X", "mirror X"},
    {Mirror::Y, "Y", "Mirror: Y", "mirror Y"},
    {Mirror::XY, "XY", "Mirror: XY", "mirror XY"},
};

}  // namespace

// The table lasts as long as the program, so spans and references into it may be kept.
std::span<const ToolEntry> tool_table() { return kTools; }

// Searches by the tool instead of indexing with it, so the entries can follow the order of the
// help and the buttons, whatever the order of the enum.
const ToolEntry& tool_entry(Tool tool) {
    for (const ToolEntry& e : kTools)
        if (e.tool == tool) return e;
    return kTools[0];  // not reached: the table's test finds an entry for every tool the code names
}

std::span<const MirrorMode> mirror_modes() { return kMirrorModes; }

const MirrorMode& mirror_mode(Mirror mode) {
    for (const MirrorMode& m : kMirrorModes)
        if (m.mode == mode) return m;
    // A number that is none of the modes is treated as Off.
    return kMirrorModes[0];
}

}  // namespace host::desk
