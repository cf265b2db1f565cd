// The table of the tools' keys.
#include "host/desk/tool_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "host/output/ascii.h"

namespace host {
namespace {

// Letters that are the PC's own control keys (Ctrl+H backspace, Ctrl+I tab,
// Ctrl+J and Ctrl+M enter) are left to them, as are Ctrl+Z and Ctrl+Y (undo).
// So are those a browser keeps for itself whatever the page asks (Ctrl+N,
// Ctrl+T and Ctrl+W open and close tabs and windows, Ctrl+Q quits), so that
// the page has the same keys as the window.
constexpr ToolBinding kBindings[] = {
    {"P", false, ToolKey::Pencil, "Pencil", "the mouse paints cell by cell (the pencil, at the start)"},
    {"L", false, ToolKey::Line, "Line", "the mouse draws lines"},
    {"R", false, ToolKey::Rect, "Rectangle", "the mouse draws rectangles"},
    {"R", true, ToolKey::FilledRect, "Filled rectangle", "the mouse draws filled rectangles"},
    {"E", false, ToolKey::Ellipse, "Ellipse", "the mouse draws ellipses"},
    {"E", true, ToolKey::FilledEllipse, "Filled ellipse", "the mouse draws filled ellipses"},
    {"F", false, ToolKey::Fill, "Fill", "the mouse fills"},
    {"S", false, ToolKey::Select, "Select", "the mouse selects a box"},
    {"A", false, ToolKey::SelectAll, "Select all", "select all"},
    {"D", false, ToolKey::SelectNone, "Select none", "select none"},
    {"C", false, ToolKey::Copy, "Copy", "copy the selection (or all), also to the system clipboard"},
    {"X", false, ToolKey::Cut, "Cut", "cut the selection (or all) to colour 0"},
    {"V", false, ToolKey::Paste, "Paste", "paste at the cell under the pointer (or the system clipboard's rows)"},
    {"V", true, ToolKey::PasteTransparent, "Paste over", "paste, leaving out cells of colour 0"},
    {"G", false, ToolKey::FlipH, "Flip left-right", "flip left to right"},
    {"G", true, ToolKey::FlipV, "Flip top-bottom", "flip top to bottom"},
    {"U", false, ToolKey::RotateCW, "Rotate right", "rotate a quarter clockwise"},
    {"U", true, ToolKey::RotateCCW, "Rotate left", "rotate a quarter anticlockwise"},
    {"O", false, ToolKey::Rotate180, "Rotate half", "rotate a half turn"},
    {"Left", false, ToolKey::ShiftLeft, "Shift left", "shift a cell left, round the edge"},
    {"Right", false, ToolKey::ShiftRight, "Shift right", "shift a cell right, round the edge"},
    {"Up", false, ToolKey::ShiftUp, "Shift up", "shift a cell up, round the edge"},
    {"Down", false, ToolKey::ShiftDown, "Shift down", "shift a cell down, round the edge"},
    {"K", false, ToolKey::Replace, "Replace colour",
     "the colour under the pointer becomes the brush colour everywhere"},
    {"B", false, ToolKey::MirrorNext, "Mirror mode", "mirror mode: off, left-right, top-bottom, both"},
};

std::string binding_text(const ToolBinding& b) { return std::string("Ctrl+") + (b.shift ? "Shift+" : "") + b.key; }

}  // namespace

std::span<const ToolBinding> tool_bindings() { return kBindings; }

std::optional<ToolKey> tool_key_for(std::string_view key, bool shift) {
    for (const ToolBinding& b : kBindings)
        if (b.shift == shift && ascii::same_ignoring_case(b.key, key)) return b.what;
    return std::nullopt;
}

std::string_view tool_key_text(ToolKey what) {
    static const auto texts = [] {  // the key table is fixed: written out once
        std::array<std::string, std::size(kBindings)> t;
        for (std::size_t k = 0; k < std::size(kBindings); ++k) t[k] = binding_text(kBindings[k]);
        return t;
    }();
    for (std::size_t k = 0; k < std::size(kBindings); ++k)
        if (kBindings[k].what == what) return texts[k];
    return {};
}

const char* tool_keys_help() {
    static const std::string text = [] {  // the key table is fixed: written out once
        std::string t;
        for (const ToolBinding& b : kBindings) {
            std::string keys = binding_text(b);
            keys.resize(std::max<std::size_t>(keys.size() + 1, 16), ' ');
            t += "  " + keys + b.does + "\n";
        }
        return t;
    }();
    return text.c_str();
}

}  // namespace host
