// The tool table: every tool's entry gives it a key-script name that reads
// back as the tool, a key of its own, buttons, a help line and what it does,
// so that a tool added as one entry is complete everywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/desk/tool_keys.h"
#include "host/desk/tool_table.h"
#include "host/script/script_actions.h"
#include "host/script/script_reader.h"

namespace {

using host::desk::Action;
using host::desk::Tool;
using host::desk::ToolArgs;
using host::desk::ToolDrag;
using host::desk::ToolEntry;
using host::desk::ToolKeyUse;

// A key-script name of the tool with numbers of the kind it takes.
std::vector<std::string> script_names(const ToolEntry& e) {
    const std::string name = std::string("<") + e.script;
    switch (e.args) {
        case ToolArgs::None: return {name + ">"};
        case ToolArgs::Cell: return {name + "-3-4>"};
        case ToolArgs::TwoCells: return {name + "-1-2-15-16>"};
        case ToolArgs::Colours: return {name + "-0-15>"};
        case ToolArgs::CellAndColour: return {name + "-16-1-7>"};
        case ToolArgs::MirrorMode: {
            std::vector<std::string> out;
            for (const host::desk::MirrorMode& m : host::desk::mirror_modes())
                out.push_back(name + "-" + m.script + ">");
            return out;
        }
    }
    return {};
}

TEST(ToolTable, EveryEntryHasAScriptNameABindingAButtonAndAHelpLine) {
    std::set<std::pair<std::string, bool>> bindings;
    std::set<Tool> tools;
    for (const ToolEntry& e : host::desk::tool_table()) {
        SCOPED_TRACE(e.label);
        EXPECT_TRUE(tools.insert(e.tool).second) << "one entry per tool";
        EXPECT_EQ(&host::desk::tool_entry(e.tool), &e);
        // The pencils' strokes are the pointer's <Click>, <Drag> and <Paint>;
        // every other tool has a name of its own.
        EXPECT_EQ(*e.script == '\0', host::desk::is_pencil(e));
        if (!host::desk::is_pencil(e))
            for (const std::string& text : script_names(e)) {
                std::vector<host::desk::Input> inputs;
                host::KeyScriptError error;
                ASSERT_TRUE(host::parse_script_inputs(text, inputs, error)) << text << ": " << error.message;
                ASSERT_EQ(inputs.size(), 1u) << text;
                EXPECT_EQ(inputs[0].action, Action::Tool) << text;
                EXPECT_EQ(inputs[0].tool, e.tool) << text;
                EXPECT_EQ(host::action_text(inputs[0]), text);
            }
        EXPECT_NE(*e.key, '\0');
        EXPECT_TRUE(bindings.insert({e.key, e.shift}).second) << "a key of its own";
        EXPECT_EQ(host::tool_key_for(e.key, e.shift), e.tool);
        EXPECT_NE(*e.button, '\0');
        EXPECT_NE(*e.label, '\0');
        EXPECT_NE(*e.does, '\0');
        EXPECT_NE(std::string(host::tool_keys_help()).find(e.does), std::string::npos);
        // What it does: a tool the mouse uses has a name in the title's
        // modes, a shape has its cells, and every tool but the pencils acts.
        EXPECT_EQ(e.key_use == ToolKeyUse::Pick, e.mode != nullptr);
        EXPECT_EQ(e.drag == ToolDrag::Shape, e.shape != nullptr);
        EXPECT_EQ(e.act == nullptr, host::desk::is_pencil(e));
    }
}

TEST(ToolTable, TheReadmeHoldsTheToolKeysAsTheTableHasThem) {
    std::ifstream in(std::string(MOSAIKO_SOURCE_DIR) + "/README.md");
    std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(readme.find(host::tool_keys_markdown()), std::string::npos) << host::tool_keys_markdown();
}

}  // namespace
