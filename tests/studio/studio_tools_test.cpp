// The panel's tool buttons: one for every tool key, saying its key, and a
// click journalled as the same named host action as the key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "host/desk/tool_keys.h"
#include "host/desk/tool_pointer.h"
#include "host/desk/tool_table.h"
#include "host/script/script_actions.h"
#include "host/studio/tool_buttons.h"

namespace {

using host::desk::Mirror;
using host::desk::Tool;
namespace studio = host::studio;

TEST(StudioTools, EveryToolKeyHasOneButtonWhoseTipNamesItsKey) {
    // Counts how many buttons each tool has. Looking up a tool without a button adds it with a
    // count of 0, which fails the check for 1; a button whose tool has no key makes the map larger
    // than the table, which the last check catches.
    std::map<Tool, int> buttons;
    for (const studio::ToolButtonRow& row : studio::tool_button_rows())
        for (Tool what : row.tools) ++buttons[what];
    for (const host::desk::ToolEntry& b : host::desk::tool_table()) {
        SCOPED_TRACE(b.label);
        EXPECT_EQ(buttons[b.tool], 1);
        std::string tip = studio::tool_button_tip(b.tool);
        EXPECT_NE(tip.find(b.does), std::string::npos) << tip;
        EXPECT_NE(tip.find(std::string(host::tool_key_text(b.tool))), std::string::npos) << tip;
        EXPECT_FALSE(studio::tool_button_label(b.tool, Mirror::Off).empty());
    }
    EXPECT_EQ(buttons.size(), host::desk::tool_table().size()) << "a button of no key";
}

// A click does what the key does with the pointer off the grid: the action
// the journal then holds, or none when the button picks the mouse's tool.
TEST(StudioTools, AButtonGivesTheNamedActionItsKeyGives) {
    struct Case {
        Tool what;
        Mirror mirror;
        bool selected;           // a selection from (3, 4) to (6, 9)
        const char* journalled;  // empty: none
    };
    // The mirror rows follow the mode already on: Off leads to X, X to Y, and XY back to Off.
    // Paste lands on the selection's top-left cell, (3, 4), or on (1, 1) when nothing is selected.
    const Case cases[] = {
        {Tool::FlipH, Mirror::Off, false, "<FlipH>"},
        {Tool::FlipV, Mirror::Off, false, "<FlipV>"},
        {Tool::RotateCCW, Mirror::Off, false, "<RotateCCW>"},
        {Tool::Rotate180, Mirror::Off, false, "<Rotate180>"},
        {Tool::ShiftUp, Mirror::Off, false, "<Shift-Up>"},
        {Tool::SelectAll, Mirror::Off, false, "<SelectAll>"},
        {Tool::Cut, Mirror::Off, true, "<Cut>"},
        {Tool::Mirror, Mirror::Off, false, "<Mirror-X>"},
        {Tool::Mirror, Mirror::X, false, "<Mirror-Y>"},
        {Tool::Mirror, Mirror::XY, false, "<Mirror-Off>"},
        {Tool::Paste, Mirror::Off, true, "<Paste-3-4>"},
        {Tool::Paste, Mirror::Off, false, "<Paste-1-1>"},
        {Tool::Fill, Mirror::Off, false, ""},
        {Tool::Replace, Mirror::Off, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(studio::tool_button_label(c.what, c.mirror));
        host::desk::ToolState desk;
        desk.mirror = c.mirror;
        if (c.selected) desk.selection = host::desk::Box::of({3, 4}, {6, 9});
        // A new pointer for each case, so that a tool picked by one case, such as Fill, is not
        // still chosen in the next.
        host::ToolPointer tools;
        // The empty position stands for a pointer off the grid. A tool that merely gets picked
        // returns no input, which the comparison below reads as an empty action.
        std::optional<host::desk::Input> in = tools.key(c.what, std::nullopt, 0, 5, desk);
        EXPECT_EQ(in ? host::action_text(*in) : "", c.journalled);
    }
}

TEST(StudioTools, TheChosenToolAndAMirrorModeThatIsOnAreLit) {
    host::ToolPointer tools;
    host::desk::ToolState desk;
    // Line gives no action, but the call does change tools.tool(), which the checks below depend
    // on.
    EXPECT_FALSE(tools.key(Tool::Line, std::nullopt, 0, 5, desk));
    EXPECT_TRUE(studio::tool_button_lit(Tool::Line, tools.tool(), Mirror::Off));
    EXPECT_FALSE(studio::tool_button_lit(Tool::Pencil, tools.tool(), Mirror::Off));
    EXPECT_FALSE(studio::tool_button_lit(Tool::FlipH, Tool::FlipH, Mirror::Off)) << "an action is never chosen";
    EXPECT_FALSE(studio::tool_button_lit(Tool::Mirror, tools.tool(), Mirror::Off));
    // The mirror button follows the mode and not the chosen tool: Line is still chosen here, and
    // the button was unlit with the mode off.
    EXPECT_TRUE(studio::tool_button_lit(Tool::Mirror, tools.tool(), Mirror::Y));
    EXPECT_EQ(studio::tool_button_label(Tool::Mirror, Mirror::Y), "Mirror: Y");
}

}  // namespace
