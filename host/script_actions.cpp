// Parsing and writing the names of host actions in key scripts.
#include "host/script_actions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace host {
namespace {

using desk::Action;
using desk::Cell;

struct NamedAction {
    const char* name;  // as the documentation spells it
    Action action;
    int numbers;       // how many follow, each after a '-'
    const char* shape; // what to say when they do not
};
constexpr NamedAction kActions[] = {
    {"Click", Action::Click, 2, "wants a cell, -I-J"},
    {"RightClick", Action::RightClick, 2, "wants a cell, -I-J"},
    {"Drag", Action::Drag, 4, "wants two cells, -I1-J1-I2-J2"},
    {"Swatch", Action::Swatch, 1, "wants a colour number, -N"},
    {"Undo", Action::Undo, 0, "takes no numbers"},
    {"Redo", Action::Redo, 0, "takes no numbers"},
};

constexpr int kLastColour = 15;

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "-3-4" into {3, 4}; false when it is not `count` decimal numbers.
bool parse_numbers(std::string_view text, int count, std::vector<int>& out) {
    for (int k = 0; k < count; ++k) {
        if (text.empty() || text[0] != '-') return false;
        text.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || end == text.data() || v < 0) return false;
        out.push_back(v);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    return text.empty();
}

bool is_cell(int i, int j) { return i >= 1 && i <= desk::kGridCells && j >= 1 && j <= desk::kGridCells; }

}  // namespace

ActionName parse_action_name(std::string_view name, desk::Input& input, std::string& why) {
    for (const NamedAction& a : kActions) {
        std::string_view word(a.name);
        if (name.size() < word.size() || !same_word(name.substr(0, word.size()), word)) continue;
        std::string_view rest = name.substr(word.size());
        if (!rest.empty() && rest[0] != '-') continue;
        std::vector<int> n;
        if (!parse_numbers(rest, a.numbers, n)) {
            why = a.shape;
            return ActionName::Bad;
        }
        input = {a.action};
        if (a.action == Action::Swatch) {
            if (n[0] > kLastColour) return why = "wants a colour from 0 to 15", ActionName::Bad;
            input.colour = n[0];
            return ActionName::Action;
        }
        if (a.numbers >= 2) {
            if (!is_cell(n[0], n[1]) || (a.numbers == 4 && !is_cell(n[2], n[3])))
                return why = "wants cells with column and row from 1 to 16", ActionName::Bad;
            input.from = {n[0], n[1]};
            if (a.numbers == 4) input.to = {n[2], n[3]};
        }
        if (a.action == Action::Undo) input.key = desk::kUndoKey;
        if (a.action == Action::Redo) input.key = desk::kRedoKey;
        return ActionName::Action;
    }
    return ActionName::NotAction;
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
        default: return "";
    }
}

}  // namespace host
