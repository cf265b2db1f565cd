// The keys that pick and use the drawing tools in the window and on the page:
// Ctrl with a letter (or an arrow), which the program ignores at its command
// loop. One table for both, for the --help text and for the README.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace host {

// clang-format off
enum class ToolKey : uint8_t {
    // The tool the main mouse button uses.
    Pencil, Line, Rect, FilledRect, Ellipse, FilledEllipse, Fill, Select,
    // Acting at once.
    SelectAll, SelectNone, Copy, Cut, Paste, PasteTransparent, FlipH, FlipV, RotateCW, RotateCCW, Rotate180,
    ShiftLeft, ShiftRight, ShiftUp, ShiftDown, Replace, MirrorNext,
};
// clang-format on

struct ToolBinding {
    const char* key;  // a capital letter or an arrow's name ("Left"), with Ctrl
    bool shift;       // and Shift
    ToolKey what;
    const char* label;  // a button's few words
    const char* does;
};

std::span<const ToolBinding> tool_bindings();

// The binding of Ctrl (and Shift) with `key`: a letter in either case, or
// "Left", "Right", "Up" or "Down"; nullopt for keys that are no tool's.
std::optional<ToolKey> tool_key_for(std::string_view key, bool shift);

// "Ctrl+Shift+R" and the like, for a binding.
std::string_view tool_key_text(ToolKey what);

// The key reference as --help prints it, one binding a line.
const char* tool_keys_help();

}  // namespace host
