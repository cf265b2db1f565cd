// The key-script names of the host's actions, in any case: <Click-I-J>,
// <RightClick-I-J>, <Drag-I1-J1-I2-J2> (more cells may follow),
// <Paint-I1-J1-...> (one cell or more: a stroke that paints just these
// cells, one undo step), <Swatch-N>,
// <Undo>, <Redo>, and the drawing tools: <Fill-I-J>, <Line-…>, <Rect-…>,
// <FilledRect-…>, <Ellipse-…>, <FilledEllipse-…> (two cells each),
// <Mirror-Off|X|Y|XY>, <FlipH>, <FlipV>, <RotateCW>, <RotateCCW>,
// <Rotate180>, <Shift-Left|Right|Up|Down>, <Replace-A-B>, <Select-…>,
// <SelectAll>, <SelectNone>, <Copy>, <Cut>, <Paste-I-J>,
// <PasteTransparent-I-J-N> (each tool's name and what follows it come from
// its entry in host/desk/tool_table.h), <Clip-ROW-ROW…> (the cells the
// system clipboard gave, one hexadecimal digit for each), and the file
// actions of file_action_names.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/desk/input.h"

namespace host {

using desk::kMostDragCells;
// The longest name of a host action: a drag of the most cells, each "-16-16".
constexpr std::size_t kLongestActionName = sizeof "Drag" - 1 + kMostDragCells * (sizeof "-16-16" - 1);

enum class ActionName { NotAction, Action, Bad };

// Reads a name (without its brackets) and appends its inputs: one, or for a
// drag through more than two cells the stroke that passes them in turn.
// NotAction: the name is no host action's, so it may be a key's; Bad: it is
// one with wrong numbers, `why` says what is wrong.
ActionName parse_action_name(std::string_view name, std::vector<desk::Input>& out, std::string& why);

// The script text of a host action that has a name (not of keys, nor of the
// parts of a drag the window follows): "<Click-3-4>" and the like.
std::string action_text(const desk::Input& input);

// A drag through these cells in turn, as the window followed it:
// "<Drag-1-1-2-1-2-2>". Two cells are a straight drag.
std::string drag_path_text(const std::vector<desk::Cell>& cells);

// A stroke that painted these cells and none between them (one on the tiled
// preview, or of the pixel-perfect pencil): "<Paint-1-1-2-2>".
std::string paint_path_text(const std::vector<desk::Cell>& cells);

}  // namespace host
