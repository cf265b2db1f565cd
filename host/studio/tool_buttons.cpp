// The tool buttons' rows, labels and tips, read from the tool table.
#include "host/studio/tool_buttons.h"

#include <vector>

#include "host/desk/tool_keys.h"
#include "host/desk/tool_table.h"

namespace host::studio {
namespace {

using desk::ToolRow;

struct RowTitle {
    ToolRow row;
    const char* title;
};
// The rows appear in this order, and a table entry whose row is not listed here gets no button.
constexpr RowTitle kRowTitles[] = {
    {ToolRow::Mouse, "Mouse"},
    {ToolRow::Selection, "Selection"},
    {ToolRow::Turn, "Turn"},
    {ToolRow::Shift, "Shift"},
};

}  // namespace

std::span<const ToolButtonRow> tool_button_rows() {
    // Being static, the vector outlives the call, so the span returned below stays valid.
    static const std::vector<ToolButtonRow> rows = [] {  // the table never changes, so the rows are made once
        std::vector<ToolButtonRow> out;
        for (const RowTitle& r : kRowTitles) {
            ToolButtonRow row{r.title, {}};
            for (const desk::ToolEntry& e : desk::tool_table())
                if (e.row == r.row) row.tools.push_back(e.tool);
            out.push_back(std::move(row));
        }
        return out;
    }();
    return rows;
}

std::string tool_button_label(desk::Tool tool, desk::Mirror mirror) {
    const desk::ToolEntry& e = desk::tool_entry(tool);
    // Only the entry that steps through the mirror modes takes its label from `mirror`; the others
    // ignore it.
    if (e.key_use == desk::ToolKeyUse::NextMirror) return desk::mirror_mode(mirror).button;
    return e.button;
}

std::string tool_button_tip(desk::Tool tool) {
    return std::string(desk::tool_entry(tool).does) + " (" + std::string(tool_key_text(tool)) + ")";
}

bool tool_button_lit(desk::Tool tool, desk::Tool chosen, desk::Mirror mirror) {
    const desk::ToolEntry& e = desk::tool_entry(tool);
    if (e.key_use == desk::ToolKeyUse::NextMirror) return mirror != desk::Mirror::Off;
    // A tool whose key does not pick it stays unlit even when it equals `chosen`. The mirror
    // button was answered above from its mode alone, so it can be lit together with the picked
    // tool.
    return e.key_use == desk::ToolKeyUse::Pick && tool == chosen;
}

}  // namespace host::studio
