// The one table of the drawing tools. Each tool's entry holds everything
// about it: its name in key scripts, its key, its buttons' labels, its help
// line, the row of buttons it sits in, how its key and the mouse use it, and
// what it does to the picture. The keys (tool_keys.h), the buttons
// (host/studio/tool_buttons.h), the key scripts (host/script/script_actions.h),
// the mouse (tool_pointer.h) and the desk (tools.h) all read it, so adding a
// tool is one entry here and the function that makes its cells.
#pragma once

#include <span>
#include <vector>

#include "host/desk/input.h"
#include "host/desk/tool_cells.h"
#include "host/desk/tools.h"

namespace host::desk {

// What follows a tool's name in a key script, each number after a '-'.
enum class ToolArgs : uint8_t {
    None,           // <FlipH>
    Cell,           // <Fill-I-J>
    TwoCells,       // <Line-I1-J1-I2-J2>
    Colours,        // <Replace-A-B>: colour A becomes colour B
    CellAndColour,  // <PasteTransparent-I-J-N>
    MirrorMode,     // <Mirror-Off>, <Mirror-X>, <Mirror-Y>, <Mirror-XY>
};

// What a tool's key (or its button) does.
enum class ToolKeyUse : uint8_t {
    Pick,             // the main mouse button takes the tool; the key itself gives nothing
    Act,              // the tool acts at once, on the selection or else the whole picture
    AtPointer,        // a paste: at the cell under the pointer, else the selection's top-left, else (1, 1)
    ColourAtPointer,  // the colour under the pointer is the one replaced; nothing when it is off the grid
    NextMirror,       // the mirror mode steps on to the next one
};

// What a press and a release of the main mouse button make when the tool is
// the one picked.
enum class ToolDrag : uint8_t {
    None,     // nothing: the pencil's strokes are the pointer's own (pointer.h)
    Perfect,  // the same, each stroke leaving out the corner cell of every L it turns (pixel-perfect)
    Shape,    // the tool's shape between the press and the release, shown while it is dragged
    Box,      // a box between the press and the release, its outline shown while it is dragged
    Point,    // the tool at the cell where the button is let go
};

// The panel's rows of tool buttons, in the order they are drawn.
enum class ToolRow : uint8_t { Mouse, Selection, Turn, Shift };

// What a tool is given when it acts.
struct ToolCall {
    const Input& input;
    const Picture& now;  // the picture the program shows
    int brush;
    ToolState& state;
};

struct ToolEntry {
    Tool tool;
    // The name in key scripts, as in <Fill-3-4>, and what follows it. The
    // pencils have none: their strokes are written as the pointer's <Click>,
    // <Drag> and <Paint>.
    const char* script;
    ToolArgs args;
    const char* key;     // pressed with Ctrl: a capital letter, or an arrow's name ("Left")
    bool shift;          // and with Shift as well
    const char* button;  // the few characters of its button in the window's panel
    const char* label;   // the few words of its button on the page
    const char* does;    // its help line, which is also its buttons' tip
    ToolRow row;
    ToolKeyUse key_use;
    ToolDrag drag;
    const char* mode;  // for a tool the mouse uses: its name in the title's modes, "line"
    // For a Shape: the cells it paints between two corners.
    std::vector<Cell> (*shape)(Cell from, Cell to);
    // What the tool makes of the picture and of the desk's modes; none for
    // the pencils.
    ToolOutcome (*act)(const ToolCall& call);
};

// Whether the tool is one of the pencils, whose strokes are the pointer's own.
inline bool is_pencil(const ToolEntry& e) {
    return e.key_use == ToolKeyUse::Pick && (e.drag == ToolDrag::None || e.drag == ToolDrag::Perfect);
}

// Every tool's entry, in the order of the help and of the buttons in their rows.
std::span<const ToolEntry> tool_table();

// The entry of a tool. Every tool has one.
const ToolEntry& tool_entry(Tool tool);

// The mirror modes in the order the mirror tool's key steps through them.
struct MirrorMode {
    Mirror mode;
    const char* script;  // after "Mirror-" in a key script
    const char* button;  // the mirror tool's button while the mode is on
    const char* name;    // in the title's modes; empty when mirroring is off
};
std::span<const MirrorMode> mirror_modes();
const MirrorMode& mirror_mode(Mirror mode);

}  // namespace host::desk
