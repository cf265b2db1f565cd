// The mouse's tools: presses and releases into shapes, keys into actions.
#include "host/desk/tool_pointer.h"

#include <string>

namespace host {
namespace {

using desk::Action;

// The action each tool's press and release makes, and each key's.
struct ToolAction {
    ToolKey key;
    Action action;
    // The desk::Turn of a flip, rotation or shift as a number; 0 for the actions that take none.
    uint8_t variant;
    const char* name;  // of a mouse tool, for the modes text
};
// The pencil has no row, nor have Paste, PasteTransparent, Replace and MirrorNext, which key()
// builds itself from the pointer, the brush or the desk's state. A row for a tool up to Select
// needs a name, since modes_text makes a string of it.
constexpr ToolAction kToolActions[] = {
    {ToolKey::Line, Action::Line, 0, "line"},
    {ToolKey::Rect, Action::Rect, 0, "rectangle"},
    {ToolKey::FilledRect, Action::FilledRect, 0, "filled rectangle"},
    {ToolKey::Ellipse, Action::Ellipse, 0, "ellipse"},
    {ToolKey::FilledEllipse, Action::FilledEllipse, 0, "filled ellipse"},
    {ToolKey::Fill, Action::Fill, 0, "fill"},
    {ToolKey::Select, Action::Select, 0, "select"},
    {ToolKey::SelectAll, Action::SelectAll, 0, nullptr},
    {ToolKey::SelectNone, Action::SelectNone, 0, nullptr},
    {ToolKey::Copy, Action::Copy, 0, nullptr},
    {ToolKey::Cut, Action::Cut, 0, nullptr},
    {ToolKey::FlipH, Action::Turn, static_cast<uint8_t>(desk::Turn::FlipH), nullptr},
    {ToolKey::FlipV, Action::Turn, static_cast<uint8_t>(desk::Turn::FlipV), nullptr},
    {ToolKey::RotateCW, Action::Turn, static_cast<uint8_t>(desk::Turn::RotateCW), nullptr},
    {ToolKey::RotateCCW, Action::Turn, static_cast<uint8_t>(desk::Turn::RotateCCW), nullptr},
    {ToolKey::Rotate180, Action::Turn, static_cast<uint8_t>(desk::Turn::Rotate180), nullptr},
    {ToolKey::ShiftLeft, Action::Turn, static_cast<uint8_t>(desk::Turn::ShiftLeft), nullptr},
    {ToolKey::ShiftRight, Action::Turn, static_cast<uint8_t>(desk::Turn::ShiftRight), nullptr},
    {ToolKey::ShiftUp, Action::Turn, static_cast<uint8_t>(desk::Turn::ShiftUp), nullptr},
    {ToolKey::ShiftDown, Action::Turn, static_cast<uint8_t>(desk::Turn::ShiftDown), nullptr},
};

const ToolAction* action_of(ToolKey key) {
    for (const ToolAction& a : kToolActions)
        if (a.key == key) return &a;
    return nullptr;
}

// Indexed by desk::Mirror, so the order must follow that enum.
constexpr const char* kMirrorNames[] = {"", "mirror X", "mirror Y", "mirror XY"};
constexpr int kMirrorModes = 4;

}  // namespace

bool ToolPointer::press(desk::Cell cell, bool shift) {
    // Leaves before from_, to_ and line_ are touched, so a plain pencil press starts no drag.
    if (tool_ == ToolKey::Pencil && !shift) return false;
    // Both ends start on the cell, so a click without a move gives a shape from that cell to
    // itself.
    from_ = to_ = cell;
    // Kept from the press, so letting go of Shift during the drag still gives a line.
    line_ = shift;
    return true;
}

void ToolPointer::move(desk::Cell cell) {
    if (from_) to_ = cell;
}

std::optional<desk::Input> ToolPointer::shape(desk::Cell from, desk::Cell to) const {
    // tool_ is read at this moment, not at the press: a tool key hit during a drag changes the
    // shape under way, and picking the pencil leaves it with no action.
    const ToolAction* a = action_of(line_ ? ToolKey::Line : tool_);
    if (!a) return std::nullopt;
    desk::Input in{a->action};
    in.from = from;
    in.to = to;
    return in;
}

std::optional<desk::Input> ToolPointer::release() {
    if (!from_) return std::nullopt;
    desk::Cell from = *from_;
    // Ends the drag whatever shape() answers, so dragging() is false afterwards even when no
    // action comes of it.
    from_.reset();
    std::optional<desk::Input> in = shape(from, to_);
    // apply_tool reads only `from` for a fill: pressed on (2, 3) and let go on (5, 3), it starts
    // at (5, 3).
    if (in && in->action == Action::Fill) in->from = to_;  // where the button was let go
    return in;
}

ToolPreview ToolPointer::preview(int brush, const desk::ToolState& desk) const {
    ToolPreview p;
    p.colour = brush;
    p.outline = desk.selection;
    if (!from_) return p;
    std::optional<desk::Input> in = shape(*from_, to_);
    if (!in) return p;
    // The same cell functions and the same mirroring as in apply_tool, so the preview covers what
    // the release will paint; a change to one needs the other. A fill has no case and shows no
    // cells before the release.
    switch (in->action) {
        case Action::Line: p.cells = desk::line_cells(*from_, to_); break;
        case Action::Rect: p.cells = desk::rect_cells(*from_, to_, false); break;
        case Action::FilledRect: p.cells = desk::rect_cells(*from_, to_, true); break;
        case Action::Ellipse: p.cells = desk::ellipse_cells(*from_, to_, false); break;
        case Action::FilledEllipse: p.cells = desk::ellipse_cells(*from_, to_, true); break;
        case Action::Select: p.outline = desk::Box::of(*from_, to_); break;
        default: break;
    }
    p.cells = desk::mirrored(p.cells, desk.mirror);
    return p;
}

std::optional<desk::Input> ToolPointer::key(ToolKey what, std::optional<desk::Cell> pointer, int colour_there,
                                            int brush, const desk::ToolState& desk) {
    // Rests on the order of ToolKey: the mouse tools come first and end with Select. A new mouse
    // tool placed after it would be taken for an action.
    if (what <= ToolKey::Select) {
        tool_ = what;
        return std::nullopt;
    }
    desk::Input in;
    switch (what) {
        case ToolKey::MirrorNext:
            in.action = Action::Mirror;
            // Only asks for the next mode; desk.mirror itself changes in apply_tool. XY is 3, so
            // (3 + 1) % 4 gives 0, Off again.
            in.variant = static_cast<uint8_t>((static_cast<int>(desk.mirror) + 1) % kMirrorModes);
            return in;
        case ToolKey::Paste:
        case ToolKey::PasteTransparent:
            in.action = what == ToolKey::Paste ? Action::Paste : Action::PasteTransparent;
            in.from = pointer ? *pointer : desk.selection ? desk.selection->first : desk::Cell{1, 1};
            // The colour a transparent paste leaves out; apply_tool ignores it for a plain one.
            in.colour = 0;
            return in;
        case ToolKey::Replace:
            // Without a cell under the pointer colour_there means nothing, so there is no colour
            // to replace.
            if (!pointer) return std::nullopt;
            in.action = Action::Replace;
            in.colour = colour_there;
            in.other = brush;
            return in;
        default: break;
    }
    const ToolAction* a = action_of(what);
    if (!a) return std::nullopt;
    in.action = a->action;
    in.variant = a->variant;
    return in;
}

desk::Input ToolPointer::clip_input(const std::string& text) { return desk::clip_input(text); }

std::string ToolPointer::modes_text(const desk::ToolState& desk) const {
    const ToolAction* a = action_of(tool_);
    std::string text = a ? a->name : "pencil";
    if (desk.mirror != desk::Mirror::Off) text += std::string(", ") + kMirrorNames[static_cast<int>(desk.mirror)];
    return text;
}

}  // namespace host
