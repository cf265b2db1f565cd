// Parsing and writing the names of host actions in key scripts.
#include "host/script/script_actions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "host/desk/tool_cells.h"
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
    std::string_view name;  // as the documentation spells it
    Action action;
    int numbers;        // how many follow, each after a '-'
    bool more_cells;    // further cells may follow, two numbers each
    const char* shape;  // what to say when they do not
    Numbers kind = Numbers::Cells;
    uint8_t variant = 0;  // for Mirror and Turn
};

constexpr const char* kOneCell = "wants a cell, -I-J";
constexpr const char* kTwoCells = "wants two cells, -I1-J1-I2-J2";
constexpr const char* kNoNumbers = "takes no numbers";

template <class E>
constexpr uint8_t v(E e) {
    return static_cast<uint8_t>(e);
}

// A name that is the start of another (Select, SelectAll) still finds its
// own row: a name's word must be followed by its end or a '-'.
constexpr NamedAction kActions[] = {
    {"Click", Action::Click, 2, false, kOneCell},
    {"RightClick", Action::RightClick, 2, false, kOneCell},
    {"Drag", Action::Drag, 4, true, "wants two cells or more, -I1-J1-I2-J2..."},
    {"Swatch", Action::Swatch, 1, false, "wants a colour number, -N", Numbers::Colour},
    {"Undo", Action::Undo, 0, false, kNoNumbers},
    {"Redo", Action::Redo, 0, false, kNoNumbers},
    {"Fill", Action::Fill, 2, false, kOneCell},
    {"Line", Action::Line, 4, false, kTwoCells},
    {"Rect", Action::Rect, 4, false, kTwoCells},
    {"FilledRect", Action::FilledRect, 4, false, kTwoCells},
    {"Ellipse", Action::Ellipse, 4, false, kTwoCells},
    {"FilledEllipse", Action::FilledEllipse, 4, false, kTwoCells},
    {"Mirror-Off", Action::Mirror, 0, false, kNoNumbers, Numbers::Cells, v(desk::Mirror::Off)},
    {"Mirror-X", Action::Mirror, 0, false, kNoNumbers, Numbers::Cells, v(desk::Mirror::X)},
    {"Mirror-Y", Action::Mirror, 0, false, kNoNumbers, Numbers::Cells, v(desk::Mirror::Y)},
    {"Mirror-XY", Action::Mirror, 0, false, kNoNumbers, Numbers::Cells, v(desk::Mirror::XY)},
    {"FlipH", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::FlipH)},
    {"FlipV", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::FlipV)},
    {"RotateCW", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::RotateCW)},
    {"RotateCCW", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::RotateCCW)},
    {"Rotate180", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::Rotate180)},
    {"Shift-Left", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::ShiftLeft)},
    {"Shift-Right", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::ShiftRight)},
    {"Shift-Up", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::ShiftUp)},
    {"Shift-Down", Action::Turn, 0, false, kNoNumbers, Numbers::Cells, v(desk::Turn::ShiftDown)},
    {"Replace", Action::Replace, 2, false, "wants two colours, -A-B", Numbers::Colours},
    {"Select", Action::Select, 4, false, kTwoCells},
    {"SelectAll", Action::SelectAll, 0, false, kNoNumbers},
    {"SelectNone", Action::SelectNone, 0, false, kNoNumbers},
    {"Copy", Action::Copy, 0, false, kNoNumbers},
    {"Cut", Action::Cut, 0, false, kNoNumbers},
    {"Paste", Action::Paste, 2, false, kOneCell},
    {"PasteTransparent", Action::PasteTransparent, 3, false, "wants a cell and a colour, -I-J-N",
     Numbers::CellAndColour},
};

// The cells a system clipboard's paste brought, rows of hexadecimal digits
// after the name, a '-' before each: <Clip-0AF-12C>.
constexpr std::string_view kClipName = "Clip";

constexpr int kLastColour = 15;

constexpr char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// "-3-4" into {3, 4}; false when it is not `count` decimal numbers (with
// `more_cells`, at least `count` and a whole number of cells).
bool parse_numbers(std::string_view text, int count, bool more_cells, std::vector<int>& out) {
    for (int k = 0; k < count || (more_cells && !text.empty()); ++k) {
        if (text.empty() || text[0] != '-') return false;
        text.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || end == text.data() || v < 0) return false;
        out.push_back(v);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    return text.empty() && (!more_cells || out.size() % 2 == 0);
}

bool is_cell(int i, int j) { return i >= 1 && i <= desk::kGridCells && j >= 1 && j <= desk::kGridCells; }

// <Clip-ROW-ROW...>: the rows as clip text, one per line.
ActionName parse_clip(std::string_view rest, std::vector<desk::Input>& out, std::string& why) {
    std::string rows;
    while (!rest.empty() && rest[0] == '-') {
        rest.remove_prefix(1);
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
    if (name.size() > kClipName.size() && same_word(name.substr(0, kClipName.size()), kClipName) &&
        name[kClipName.size()] == '-')
        return parse_clip(name.substr(kClipName.size()), out, why);
    for (const NamedAction& a : kActions) {
        std::string_view word = a.name;
        if (name.size() < word.size() || fold(name[0]) != fold(word[0]) ||
            !same_word(name.substr(0, word.size()), word))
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
        if (cells.size() > 2) {
            // A drag the window followed through more cells: one stroke, as it was.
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

std::string drag_path_text(const std::vector<desk::Cell>& cells) {
    std::string text = "<Drag";
    for (Cell c : cells) text += "-" + std::to_string(c.i) + "-" + std::to_string(c.j);
    return text + ">";
}

std::string action_text(const desk::Input& input) {
    auto cell = [](Cell c) { return "-" + std::to_string(c.i) + "-" + std::to_string(c.j); };
    if (std::string text = file_action_text(input); !text.empty()) return text;
    if (input.action == Action::Clip) {
        // Each line of the clip text after a '-'.
        std::string text = "<" + std::string(kClipName);
        const std::string& rows = input.text();
        for (std::size_t at = 0; at < rows.size();) {
            std::size_t end = std::min(rows.find('\n', at), rows.size());
            text += "-" + rows.substr(at, end - at);
            at = end + 1;
        }
        return text + ">";
    }
    for (const NamedAction& a : kActions) {
        if (a.action != input.action || a.variant != input.variant) continue;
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
