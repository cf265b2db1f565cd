// The panel's tool buttons: one for every tool key, saying its key, and a
// click journalled as the same named host action as the key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "host/desk/tool_pointer.h"
#include "host/script/script_actions.h"
#include "host/studio/tool_buttons.h"

namespace {

using host::ToolKey;
using host::desk::Mirror;
namespace studio = host::studio;

TEST(StudioTools, EveryToolKeyHasOneButtonWhoseTipNamesItsKey) {
    // Counts how many buttons carry each key, over all the rows of the panel.
    std::map<ToolKey, int> buttons;
    for (const studio::ToolButtonRow& row : studio::tool_button_rows())
        for (ToolKey what : row.keys) ++buttons[what];
    for (const host::ToolBinding& b : host::tool_bindings()) {
        SCOPED_TRACE(b.label);
        // Indexing the map adds a zero entry for a key without a button, so a missing button fails
        // here as 0 and a doubled one as 2.
        EXPECT_EQ(buttons[b.what], 1);
        std::string tip = studio::tool_button_tip(b.what);
        EXPECT_NE(tip.find(b.does), std::string::npos) << tip;
        EXPECT_NE(tip.find(std::string(host::tool_key_text(b.what))), std::string::npos) << tip;
        EXPECT_NE(studio::tool_button_label(b.what, Mirror::Off), "?");
    }
    // After the loop the map has an entry for every bound key, so a larger size means that some
    // button carries a key with no binding.
    EXPECT_EQ(buttons.size(), host::tool_bindings().size()) << "a button of no key";
}

// A click does what the key does with the pointer off the grid: the action
// the journal then holds, or none when the button picks the mouse's tool.
TEST(StudioTools, AButtonGivesTheNamedActionItsKeyGives) {
    struct Case {
        ToolKey what;
        Mirror mirror;
        bool selected;           // a selection from (3, 4) to (6, 9)
        const char* journalled;  // empty: none
    };
    // Paste goes to the selection's top-left corner, (3, 4), and to (1, 1) when nothing is
    // selected. The three MirrorNext rows show that the action names the mode being entered: from
    // Off it is X, from X it is Y, from XY it is Off. Fill and Replace only pick a tool, so they
    // give no action.
    const Case cases[] = {
        {ToolKey::FlipH, Mirror::Off, false, "<FlipH>"},
        {ToolKey::FlipV, Mirror::Off, false, "<FlipV>"},
        {ToolKey::RotateCCW, Mirror::Off, false, "<RotateCCW>"},
        {ToolKey::Rotate180, Mirror::Off, false, "<Rotate180>"},
        {ToolKey::ShiftUp, Mirror::Off, false, "<Shift-Up>"},
        {ToolKey::SelectAll, Mirror::Off, false, "<SelectAll>"},
        {ToolKey::Cut, Mirror::Off, true, "<Cut>"},
        {ToolKey::MirrorNext, Mirror::Off, false, "<Mirror-X>"},
        {ToolKey::MirrorNext, Mirror::X, false, "<Mirror-Y>"},
        {ToolKey::MirrorNext, Mirror::XY, false, "<Mirror-Off>"},
        {ToolKey::Paste, Mirror::Off, true, "<Paste-3-4>"},
        {ToolKey::Paste, Mirror::Off, false, "<Paste-1-1>"},
        {ToolKey::Fill, Mirror::Off, false, ""},
        {ToolKey::Replace, Mirror::Off, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(studio::tool_button_label(c.what, c.mirror));
        host::desk::ToolState desk;
        desk.mirror = c.mirror;
        if (c.selected) desk.selection = host::desk::Box::of({3, 4}, {6, 9});
        // A new ToolPointer for each case, so a tool picked by one case cannot affect the next.
        host::ToolPointer tools;
        // The nullopt stands for a pointer that is off the grid, as it is when a button of the
        // panel is clicked.
        std::optional<host::desk::Input> in = tools.key(c.what, std::nullopt, 0, 5, desk);
        // No input becomes the empty text, which matches the rows that expect nothing in the
        // journal.
        EXPECT_EQ(in ? host::action_text(*in) : "", c.journalled);
    }
}

TEST(StudioTools, TheChosenToolAndAMirrorModeThatIsOnAreLit) {
    host::ToolPointer tools;
    host::desk::ToolState desk;
    // Picking a tool returns no input and only changes what tools.tool() gives, which the lines
    // below rely on.
    EXPECT_FALSE(tools.key(ToolKey::Line, std::nullopt, 0, 5, desk));
    EXPECT_TRUE(studio::tool_button_lit(ToolKey::Line, tools.tool(), Mirror::Off));
    EXPECT_FALSE(studio::tool_button_lit(ToolKey::Pencil, tools.tool(), Mirror::Off));
    // FlipH is passed as the chosen tool too, so the button must stay dark because of its kind and
    // not because another tool is chosen.
    EXPECT_FALSE(studio::tool_button_lit(ToolKey::FlipH, ToolKey::FlipH, Mirror::Off)) << "an action is never chosen";
    EXPECT_FALSE(studio::tool_button_lit(ToolKey::MirrorNext, tools.tool(), Mirror::Off));
    // The chosen tool is still Line here: the mirror button is lit by the mode alone.
    EXPECT_TRUE(studio::tool_button_lit(ToolKey::MirrorNext, tools.tool(), Mirror::Y));
    EXPECT_EQ(studio::tool_button_label(ToolKey::MirrorNext, Mirror::Y), "Mirror: Y");
}

}  // namespace
