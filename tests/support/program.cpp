// Runs of the whole program for the tests, and its text on the screen.
#include "support/program.h"

#include "editor/screen/screentext.h"
#include "host/desk/runner.h"
#include "host/script/script_reader.h"

namespace testing_support {

int run_keys(const std::string& keys, bool with_driver) {
    std::vector<host::desk::Input> parsed;
    host::KeyScriptError error;
    // A bad script fails the test but does not end this function: the run goes on with whatever
    // inputs were parsed.
    EXPECT_TRUE(host::parse_script_inputs(keys, parsed, error)) << error.message;
    host::desk::DeskOptions options;
    // Undo is on only when the script names it. This must read the inputs before the next line
    // moves them away.
    options.undo = host::names_undo(parsed);
    host::ScriptInputs source(std::move(parsed));
    return host::run_on_desk(source, with_driver, options);
}

::testing::AssertionResult shows_text(int col, int row, const std::string& text, int colour, bool narrow) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        uint8_t code = narrow ? editor::FONTCODE(text[k]) : static_cast<uint8_t>(text[k]);
        // Stops at the first wrong character and adds its index to the glyph's own message. An
        // empty text succeeds.
        if (auto r = shows_glyph(col + static_cast<int>(k), row, code, colour); !r)
            return r << " in \"" << text << "\" at character " << k;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
