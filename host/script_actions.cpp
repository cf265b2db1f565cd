// Parsing and writing the names of host actions in key scripts.
#include "host/script_actions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace host {
namespace {

using desk::Action;
using desk::Cell;

// Turns a key-script name such as Drag-1-1-5-1 into desk inputs, and desk inputs or drag paths
// back into such names. Parsing finds the word in a table, reads the numbers after it by that
// row's count, and checks colour or cell ranges before it appends to the caller's list, so a
// refused name leaves that list as it was. A name that fits no row is reported as no action, so
// the caller can still try it as a key.
struct NamedAction {
    std::string_view name;  // as the documentation spells it
    Action action;
    int numbers;       // how many follow, each after a '-'
    bool more_cells;   // further cells may follow, two numbers each
    const char* shape; // what to say when they do not
};
constexpr NamedAction kActions[] = {
    {"Click", Action::Click, 2, false, "wants a cell, -I-J"},
    {"RightClick", Action::RightClick, 2, false, "wants a cell, -I-J"},
    {"Drag", Action::Drag, 4, true, "wants two cells or more, -I1-J1-I2-J2..."},
    {"Swatch", Action::Swatch, 1, false, "wants a colour number, -N"},
    {"Undo", Action::Undo, 0, false, "takes no numbers"},
    {"Redo", Action::Redo, 0, false, "takes no numbers"},
};

constexpr int kLastColour = 15;

constexpr char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// "-3-4" into {3, 4}; false when it is not `count` decimal numbers (with
// `more_cells`, at least `count` and a whole number of cells).
bool parse_numbers(std::string_view text, int count, bool more_cells, std::vector<int>& out) {
    // Without more_cells the loop stops at count and leaves any surplus in text, which the last
    // line then refuses. With it, reading goes on until the text is used up.
    for (int k = 0; k < count || (more_cells && !text.empty()); ++k) {
        if (text.empty() || text[0] != '-') return false;
        text.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // A number too large for int sets ec, a dash with no digits leaves end at the start, and a
        // doubled dash as in --3 parses as -3, so all three are refused here.
        if (ec != std::errc{} || end == text.data() || v < 0) return false;
        out.push_back(v);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    // The parity test matters for drags: -1-2-3-4-5 reads five numbers without error, but 5 is odd
    // and count 4 is even, so the half cell is refused.
    return text.empty() && out.size() % 2 == static_cast<std::size_t>(count) % 2;
}

bool is_cell(int i, int j) { return i >= 1 && i <= desk::kGridCells && j >= 1 && j <= desk::kGridCells; }

}  // namespace

ActionName parse_action_name(std::string_view name, std::vector<desk::Input>& out, std::string& why) {
    for (const NamedAction& a : kActions) {
        std::string_view word = a.name;
        // The length test comes first, so an empty name never reaches name[0].
        if (name.size() < word.size() || fold(name[0]) != fold(word[0]) ||
            !same_word(name.substr(0, word.size()), word))
            continue;
        std::string_view rest = name.substr(word.size());
        // The word must end here or be followed by a dash. Undone begins with Undo but leaves
        // "ne", so it is not taken for the action.
        if (!rest.empty() && rest[0] != '-') continue;
        std::vector<int> n;
        if (!parse_numbers(rest, a.numbers, a.more_cells, n)) {
            why = a.shape;
            return ActionName::Bad;
        }
        desk::Input input{a.action};
        if (a.action == Action::Swatch) {
            // n[0] exists because parse_numbers succeeded with a count of 1, and negative values
            // were refused there, so only the upper end needs a test.
            if (n[0] > kLastColour) return why = "wants a colour from 0 to 15", ActionName::Bad;
            input.colour = n[0];
            out.push_back(input);
            return ActionName::Action;
        }
        if (n.size() / 2 > kMostDragCells)
            return why = "passes more than " + std::to_string(kMostDragCells) + " cells", ActionName::Bad;
        std::vector<Cell> cells;
        for (std::size_t k = 0; k + 1 < n.size(); k += 2) {
            if (!is_cell(n[k], n[k + 1])) return why = "wants cells with column and row from 1 to 16", ActionName::Bad;
            cells.push_back({n[k], n[k + 1]});
        }
        // Three cells become four inputs: DragStart at the first, DragTo for each of the other
        // two, then DragEnd. Exactly two cells stay a single Drag input with from and to.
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

// The result reads back through parse_action_name when the path has at least two cells, all on the
// grid, and no more than kMostDragCells.
std::string drag_path_text(const std::vector<desk::Cell>& cells) {
    std::string text = "<Drag";
    for (Cell c : cells) text += "-" + std::to_string(c.i) + "-" + std::to_string(c.j);
    return text + ">";
}

std::string action_text(const desk::Input& input) {
    auto cell = [](Cell c) { return "-" + std::to_string(c.i) + "-" + std::to_string(c.j); };
    switch (input.action) {
        case Action::Click: return "<Click" + cell(input.from) + ">";
        case Action::RightClick: return "<RightClick" + cell(input.from) + ">";
        case Action::Drag: return "<Drag" + cell(input.from) + cell(input.to) + ">";
        case Action::Swatch: return "<Swatch-" + std::to_string(input.colour) + ">";
        case Action::Undo: return "<Undo>";
        case Action::Redo: return "<Redo>";
        // The separate parts of a followed drag come here and give an empty text; drag_path_text
        // writes such a stroke from its collected cells.
        default: return "";
    }
}

}  // namespace host
