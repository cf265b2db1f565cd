// Parsing and writing the names of host actions in key scripts.
#include "host/script/script_actions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "host/desk/tool_cells.h"
#include "host/desk/tool_table.h"
#include "host/output/ascii.h"
#include "host/script/file_action_names.h"

namespace host {
namespace {

using desk::Action;
using desk::Cell;

// What the numbers after a name are.
enum class Numbers : uint8_t {
    Cells,          // cells, two numbers each (none for most names)
    Colour,         // one colour
    Colours,        // two colours
    CellAndColour,  // a cell, then a colour
};

struct NamedAction {
    std::string name;  // as the documentation spells it
    Action action;
    int numbers;        // how many follow, each after a '-'
    bool more_cells;    // further cells may follow, two numbers each
    const char* shape;  // what to say when they do not
    Numbers kind = Numbers::Cells;
    uint8_t variant = 0;                   // for the Mirror tool: its mode
    desk::Tool tool = desk::Tool::Pencil;  // for Tool
};

// These texts finish a sentence: the script reader puts the bracketed name before them, as in
// "<Fill-3> wants a cell, -I-J".
constexpr const char* kOneCell = "wants a cell, -I-J";
constexpr const char* kTwoCells = "wants two cells, -I1-J1-I2-J2";
constexpr const char* kNoNumbers = "takes no numbers";

// The numbers that follow a tool's name, and what to say when they are wrong.
struct ToolNumbers {
    desk::ToolArgs args;
    int numbers;
    const char* shape;
    Numbers kind;
};
constexpr ToolNumbers kToolNumbers[] = {
    {desk::ToolArgs::None, 0, kNoNumbers, Numbers::Cells},
    {desk::ToolArgs::Cell, 2, kOneCell, Numbers::Cells},
    {desk::ToolArgs::TwoCells, 4, kTwoCells, Numbers::Cells},
    {desk::ToolArgs::Colours, 2, "wants two colours, -A-B", Numbers::Colours},
    {desk::ToolArgs::CellAndColour, 3, "wants a cell and a colour, -I-J-N", Numbers::CellAndColour},
    {desk::ToolArgs::MirrorMode, 0, kNoNumbers, Numbers::Cells},
};

// Every named action: the pointer's, then one for each tool that has a name
// (the mirror tool has one for each of its modes, such as <Mirror-X>). A
// name that is the start of another (Select, SelectAll) still finds its own
// row, because a name's word must be followed by its end or by a '-'.
const std::vector<NamedAction>& named_actions() {
    static const std::vector<NamedAction> all = [] {  // the tables never change, so the list is made once
        // The pointer's actions, undo and redo.
        std::vector<NamedAction> out = {
            {"Click", Action::Click, 2, false, kOneCell},
            {"RightClick", Action::RightClick, 2, false, kOneCell},
            {"Drag", Action::Drag, 4, true, "wants two cells or more, -I1-J1-I2-J2..."},
            {"Paint", Action::PaintTo, 2, true, "wants one cell or more, -I1-J1-I2-J2..."},
            {"Swatch", Action::Swatch, 1, false, "wants a colour number, -N", Numbers::Colour},
            {"Undo", Action::Undo, 0, false, kNoNumbers},
            {"Redo", Action::Redo, 0, false, kNoNumbers},
        };
        // The drawing tools' names, from the tool table.
        for (const desk::ToolEntry& e : desk::tool_table()) {
            if (*e.script == '\0') continue;
            for (const ToolNumbers& n : kToolNumbers) {
                if (n.args != e.args) continue;
                NamedAction a{e.script, Action::Tool, n.numbers, false, n.shape, n.kind, 0, e.tool};
                if (e.args != desk::ToolArgs::MirrorMode) {
                    out.push_back(a);
                    continue;
                }
                for (const desk::MirrorMode& m : desk::mirror_modes()) {
                    a.name = std::string(e.script) + "-" + m.script;
                    a.variant = static_cast<uint8_t>(m.mode);
                    out.push_back(a);
                }
            }
        }
        return out;
    }();
    return all;
}

// The cells that a paste from the system clipboard brought: rows of
// hexadecimal digits after the name, with a '-' before each row, as in
// <Clip-0AF-12C>.
constexpr std::string_view kClipName = "Clip";

constexpr int kLastColour = 15;

// Reads "-3-4" as {3, 4}. False when the text is not `count` decimal
// numbers (with `more_cells`: at least `count` numbers, and a whole number
// of cells).
bool parse_numbers(std::string_view text, int count, bool more_cells, std::vector<int>& out) {
    // With more_cells the loop goes on past `count` until the text is used up, so a drag's
    // "-1-1-2-1-2-2" gives six numbers though its row asks for four. Numbers are appended, and the
    // parity test at the end counts all of `out`, so the caller passes an empty vector.
    for (int k = 0; k < count || (more_cells && !text.empty()); ++k) {
        if (text.empty() || text[0] != '-') return false;
        text.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars accepts a minus sign of its own, so "--3" reads as -3 and is turned down by
        // the sign test. A number too large for an int comes back as an error in ec.
        if (ec != std::errc{} || end == text.data() || v < 0) return false;
        out.push_back(v);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    // Text left over is a fault: "-3-4-5" where two numbers are wanted stops with "-5" unread. A
    // drag of five numbers uses up its text but fails on the odd count.
    return text.empty() && (!more_cells || out.size() % 2 == 0);
}

bool is_cell(int i, int j) { return i >= 1 && i <= desk::kGridCells && j >= 1 && j <= desk::kGridCells; }

// <Clip-ROW-ROW...>: the rows as clip text, one row per line.
ActionName parse_clip(std::string_view rest, std::vector<desk::Input>& out, std::string& why) {
    // Builds one line for each row, each ended by a newline: "-0AF-12C" becomes "0AF\n12C\n".
    // Whether those lines form a clip is left to desk::clip_from_text.
    std::string rows;
    while (!rest.empty() && rest[0] == '-') {
        rest.remove_prefix(1);
        // For the last row find gives npos, which min turns into the rest of the text.
        std::size_t end = std::min(rest.find('-'), rest.size());
        rows.append(rest.substr(0, end)).push_back('\n');
        rest.remove_prefix(end);
    }
    if (!rest.empty() || !desk::clip_from_text(rows)) {
        why = "wants rows of equal length of hexadecimal colour digits, -0AF-12C...";
        return ActionName::Bad;
    }
    out.push_back(desk::clip_input(std::move(rows)));
    return ActionName::Action;
}

}  // namespace

ActionName parse_action_name(std::string_view name, std::vector<desk::Input>& out, std::string& why) {
    switch (parse_file_action_name(name, out, why)) {
        case FileActionName::Action: return ActionName::Action;
        case FileActionName::Bad: return ActionName::Bad;
        case FileActionName::NotFileAction: break;
    }
    if (name.size() > kClipName.size() && ascii::same_ignoring_case(name.substr(0, kClipName.size()), kClipName) &&
        name[kClipName.size()] == '-')
        return parse_clip(name.substr(kClipName.size()), out, why);
    for (const NamedAction& a : named_actions()) {
        std::string_view word = a.name;
        if (name.size() < word.size() || ascii::lower(name[0]) != ascii::lower(word[0]) ||
            !ascii::same_ignoring_case(name.substr(0, word.size()), word))
            continue;
        std::string_view rest = name.substr(word.size());
        if (!rest.empty() && rest[0] != '-') continue;
        std::vector<int> n;
        if (!parse_numbers(rest, a.numbers, a.more_cells, n)) {
            why = a.shape;
            return ActionName::Bad;
        }
        desk::Input input{a.action};
        input.variant = a.variant;
        input.tool = a.tool;
        switch (a.kind) {
            case Numbers::Colour:
            case Numbers::Colours:
                if (std::any_of(n.begin(), n.end(), [](int c) { return c > kLastColour; }))
                    return why =
                               a.kind == Numbers::Colour ? "wants a colour from 0 to 15" : "wants colours from 0 to 15",
                           ActionName::Bad;
                input.colour = n[0];
                if (a.kind == Numbers::Colours) input.other = n[1];
                out.push_back(input);
                return ActionName::Action;
            case Numbers::CellAndColour:
                if (n[2] > kLastColour) return why = "wants a colour from 0 to 15", ActionName::Bad;
                input.colour = n[2];
                n.pop_back();
                break;
            case Numbers::Cells: break;
        }
        if (n.size() / 2 > kMostDragCells)
            return why = "passes more than " + std::to_string(kMostDragCells) + " cells", ActionName::Bad;
        std::vector<Cell> cells;
        for (std::size_t k = 0; k + 1 < n.size(); k += 2) {
            if (!is_cell(n[k], n[k + 1])) return why = "wants cells with column and row from 1 to 16", ActionName::Bad;
            cells.push_back({n[k], n[k + 1]});
        }
        if (a.action == Action::PaintTo) {
            // A stroke that painted these cells and none between them.
            out.push_back({Action::DragStart, {}, cells[0]});
            for (std::size_t k = 1; k < cells.size(); ++k) out.push_back({Action::PaintTo, {}, {}, cells[k]});
            out.push_back({Action::DragEnd});
            return ActionName::Action;
        }
        if (cells.size() > 2) {
            // A drag that the window followed through more cells: one stroke, as it was.
            out.push_back({Action::DragStart, {}, cells[0]});
            for (std::size_t k = 1; k < cells.size(); ++k) out.push_back({Action::DragTo, {}, {}, cells[k]});
            out.push_back({Action::DragEnd});
            return ActionName::Action;
        }
        if (!cells.empty()) input.from = cells[0];
        if (cells.size() == 2) input.to = cells[1];
        if (a.action == Action::Undo) input.key = desk::kUndoKey;
        if (a.action == Action::Redo) input.key = desk::kRedoKey;
        out.push_back(input);
        return ActionName::Action;
    }
    return ActionName::NotAction;
}

// The count is not checked here. With fewer than two cells the text would be refused when read
// back, since a drag needs at least four numbers.
std::string drag_path_text(const std::vector<desk::Cell>& cells) {
    std::string text = "<Drag";
    for (Cell c : cells) text += "-" + std::to_string(c.i) + "-" + std::to_string(c.j);
    return text + ">";
}

std::string paint_path_text(const std::vector<desk::Cell>& cells) {
    std::string text = "<Paint";
    for (Cell c : cells) text += "-" + std::to_string(c.i) + "-" + std::to_string(c.j);
    return text + ">";
}

std::string action_text(const desk::Input& input) {
    auto cell = [](Cell c) { return "-" + std::to_string(c.i) + "-" + std::to_string(c.j); };
    if (std::string text = file_action_text(input); !text.empty()) return text;
    if (input.action == Action::Clip) {
        // Each line of the clip text, with a '-' before it.
        std::string text = "<" + std::string(kClipName);
        const std::string& rows = input.text();
        for (std::size_t at = 0; at < rows.size();) {
            std::size_t end = std::min(rows.find('\n', at), rows.size());
            text += "-" + rows.substr(at, end - at);
            at = end + 1;
        }
        return text + ">";
    }
    for (const NamedAction& a : named_actions()) {
        if (a.action != input.action || a.tool != input.tool || a.variant != input.variant) continue;
        std::string text = "<" + std::string(a.name);
        switch (a.kind) {
            case Numbers::Colour: return text + "-" + std::to_string(input.colour) + ">";
            case Numbers::Colours:
                return text + "-" + std::to_string(input.colour) + "-" + std::to_string(input.other) + ">";
            case Numbers::CellAndColour: return text + cell(input.from) + "-" + std::to_string(input.colour) + ">";
            case Numbers::Cells:
                if (a.numbers >= 2) text += cell(input.from);
                if (a.numbers >= 4) text += cell(input.to);
                return text + ">";
        }
    }
    return "";
}

}  // namespace host
