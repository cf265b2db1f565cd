// The mouse's tools: presses and releases into shapes, keys into actions.
#include "host/desk/tool_pointer.h"

#include <string>

#include "host/desk/tool_table.h"

namespace host {

using desk::Action;
using desk::Tool;
using desk::ToolDrag;
using desk::ToolEntry;
using desk::ToolKeyUse;

// A pencil pressed without Shift is turned down before from_ is set, so after a finished drag,
// move and release do nothing for it.
bool ToolPointer::press(desk::Cell cell, bool shift) {
    if (desk::is_pencil(desk::tool_entry(tool_)) && !shift) return false;
    from_ = to_ = cell;
    // Shift counts as it was at the press: letting it go during the drag still gives a line.
    line_ = shift;
    return true;
}

void ToolPointer::move(desk::Cell cell) {
    if (from_) to_ = cell;
}

// Gives nothing if the tool is a pencil by now, which a key can bring about in the middle of a
// drag.
std::optional<desk::Input> ToolPointer::shape(desk::Cell from, desk::Cell to) const {
    const ToolEntry& e = desk::tool_entry(line_ ? Tool::Line : tool_);
    if (desk::is_pencil(e)) return std::nullopt;
    desk::Input in{Action::Tool};
    in.tool = e.tool;
    in.from = from;
    in.to = to;
    return in;
}

std::optional<desk::Input> ToolPointer::release() {
    if (!from_) return std::nullopt;
    desk::Cell from = *from_;
    // Cleared before the shape is made, so the drag ends even when no input comes of it.
    from_.reset();
    std::optional<desk::Input> in = shape(from, to_);
    if (in && desk::tool_entry(in->tool).drag == ToolDrag::Point) in->from = to_;  // where the button was let go
    return in;
}

// Goes through shape() as release does, so the cells shown follow the same choice of tool; a box
// being dragged replaces the selection's outline.
ToolPreview ToolPointer::preview(int brush, const desk::ToolState& desk) const {
    ToolPreview p;
    p.colour = brush;
    p.outline = desk.selection;
    if (!from_) return p;
    std::optional<desk::Input> in = shape(*from_, to_);
    if (!in) return p;
    const ToolEntry& e = desk::tool_entry(in->tool);
    if (e.drag == ToolDrag::Shape) p.cells = desk::mirrored(e.shape(*from_, to_), desk.mirror);
    if (e.drag == ToolDrag::Box) p.outline = desk::Box::of(*from_, to_);
    return p;
}

std::optional<desk::Input> ToolPointer::key(Tool what, std::optional<desk::Cell> pointer, int colour_there, int brush,
                                            const desk::ToolState& desk) {
    desk::Input in{Action::Tool};
    in.tool = what;
    switch (desk::tool_entry(what).key_use) {
        // Picking changes only tool_, so there is no input to hand on.
        case ToolKeyUse::Pick: tool_ = what; return std::nullopt;
        case ToolKeyUse::Act: return in;
        case ToolKeyUse::AtPointer:
            // Without a pointer the selection's top-left cell serves, and without a selection cell
            // (1, 1).
            in.from = pointer ? *pointer : desk.selection ? desk.selection->first : desk::Cell{1, 1};
            in.colour = 0;
            return in;
        case ToolKeyUse::ColourAtPointer:
            if (!pointer) return std::nullopt;
            in.colour = colour_there;
            in.other = brush;
            return in;
        case ToolKeyUse::NextMirror: {
            auto modes = desk::mirror_modes();
            std::size_t k = 0;
            while (k < modes.size() && modes[k].mode != desk.mirror) ++k;
            // The remainder wraps the last mode to the first: with four modes, index 3 gives 4 % 4
            // = 0.
            in.variant = static_cast<uint8_t>(modes[(k + 1) % modes.size()].mode);
            return in;
        }
    }
    return std::nullopt;
}

desk::Input ToolPointer::clip_input(const std::string& text) { return desk::clip_input(text); }

// The mirror's name follows the tool's after a comma, and only while mirroring is on.
std::string ToolPointer::modes_text(const desk::ToolState& desk) const {
    std::string text = desk::tool_entry(tool_).mode;
    if (desk.mirror != desk::Mirror::Off) text += std::string(", ") + desk::mirror_mode(desk.mirror).name;
    return text;
}

}  // namespace host
