// The mouse's drawing tools in the window and on the page: which tool the
// main button uses, the shape or selection being dragged (and its preview),
// and the tools' keys turned into the desk's actions, each as its entry in
// the tool table says. The pencil's presses are the pointer's strokes
// (pointer.h).
#pragma once

#include <optional>

#include "host/desk/input.h"
#include "host/desk/tool_cells.h"
#include "host/desk/tool_preview.h"
#include "host/desk/tools.h"

namespace host {

class ToolPointer {
public:
    // The tool the main button uses now: one whose key picks it.
    desk::Tool tool() const { return tool_; }

    // A press of the main button on a cell. True when a tool other than the
    // pencil takes it (with Shift it is a line, whatever the tool); the
    // release then gives the action.
    bool press(desk::Cell cell, bool shift);
    // The pointer, with the button held, on a cell.
    void move(desk::Cell cell);
    // The release of a press this took: the action it makes.
    std::optional<desk::Input> release();
    // Whether a press this took is under way.
    bool dragging() const { return from_.has_value(); }

    // What to show over the display: the shape under way in the brush colour
    // (with the mirror images the desk's mode adds), the desk's selection's
    // outline, or the one being dragged.
    ToolPreview preview(int brush, const desk::ToolState& desk) const;

    // A tool's key: it picks a tool (and gives nothing), or gives an action.
    // The pointer's cell, when it is on the grid, is where a paste goes (else
    // the selection's top-left) and whose colour a replace takes
    // (`colour_there`); the mirror mode steps on from the desk's.
    std::optional<desk::Input> key(desk::Tool what, std::optional<desk::Cell> pointer, int colour_there, int brush,
                                   const desk::ToolState& desk);

    // The system clipboard held cells as rows of digits: a paste takes them.
    // Given before the paste, so that the journal holds them.
    static desk::Input clip_input(const std::string& text);

    // What the title or status line says of the current modes, for instance
    // "line, mirror X".
    std::string modes_text(const desk::ToolState& desk) const;

private:
    std::optional<desk::Input> shape(desk::Cell from, desk::Cell to) const;

    desk::Tool tool_ = desk::Tool::Pencil;
    std::optional<desk::Cell> from_;  // where a press this took went down
    desk::Cell to_{};
    bool line_ = false;  // the press was with Shift
};

}  // namespace host
