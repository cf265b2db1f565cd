// The drawing tools as keystrokes: what a tool makes of the picture the
// program shows (its entry in tool_table.h says), and the cursor and colour
// keys that paint that picture, starting and ending where the program's
// cursor stands.
#pragma once

#include <optional>
#include <string>

#include "host/desk/input.h"
#include "host/desk/mouse.h"
#include "host/desk/tool_cells.h"

namespace host::desk {

// What the title says when a tool is given away from the command loop, and
// when a tool cannot act.
constexpr const char* kToolsAtCommandLoop = "the tools work only at the command loop";
constexpr const char* kRotationWantsSquare = "a rotation wants a square selection";
constexpr const char* kNothingCopied = "nothing copied to paste";
constexpr const char* kClipboardNotCells = "the clipboard holds no rows of colour digits";

// The host's side of the tools: modes and cells the program knows nothing of.
struct ToolState {
    Mirror mirror = Mirror::Off;
    std::optional<Box> selection;
    Clip clip;
};

// Whether the action is a drawing tool's: a Tool, or the Clip that a paste
// from the system clipboard gives first.
bool is_tool(Action action);

// The picture as the program's preview shows it (screen memory).
Picture shown_picture();

// What a tool did: the picture it wants, or why it does nothing, and for a
// copy, the cells as clipboard text.
struct ToolOutcome {
    std::optional<Picture> picture;
    const char* refusal = nullptr;
    std::string copied{};
};
ToolOutcome apply_tool(const Input& input, const Picture& now, int brush, ToolState& state);

// The keys that paint every cell where `target` differs from `now`, nearest
// first, from `cursor` and back to it.
void append_painting(const Picture& now, const Picture& target, Cell cursor, Keys& keys);

// The keys that paint these cells in turn with `colour`, each followed by its
// mirror images, from `cursor`; the cursor ends on the last of `cells`.
void append_mirrored_paint(const std::vector<Cell>& cells, int colour, Mirror mode, Cell cursor, Keys& keys);

}  // namespace host::desk
