// The command loop's key tables, and the loop's behaviour through the runner.
#include <gtest/gtest.h>

#include "editor/command/commands.h"
#include "editor/command/mosaiko1.h"
#include "editor/screen/grid.h"
#include "platform/scancode.h"
#include "support/program.h"

using namespace editor;
using testing_support::pixel;
using testing_support::run_keys;

namespace {

namespace scan = platform::scan;

// The colour keys and the rotations carry their argument; the table says which.
TEST(KeyTables, ArgumentsOfColourKeysAndRotations) {
    struct Case {
        bool extended;
        uint8_t code;
        int16_t arg;
        // clang-format off
    } cases[] = {
        {false, '0', 0},  {false, '9', 9},  {false, 'A', 10}, {false, 'a', 10}, {false, 'F', 15},
        {false, 'f', 15}, {true, scan::kRotationZero, 0},  {true, scan::kF1, 1},  {true, scan::kF10, 10}, {true, scan::kShiftF1, 11},
        {true, scan::kShiftF5, 15},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The same number can mean one thing as a plain key and another as an extended one, so
        // each case says which table to look in.
        const COMMAND& cmd = c.extended ? EXTENDEDKEY(c.code) : PLAINKEY(c.code);
        // Fatal, so that a missing entry is reported as such before its argument is looked at.
        ASSERT_NE(cmd.run, nullptr) << int(c.code);
        EXPECT_EQ(cmd.arg, c.arg) << int(c.code);
    }
    // The colour keys share one routine, and only the argument tells it which colour was typed.
    EXPECT_EQ(PLAINKEY('0').run, PLAINKEY('f').run);
    EXPECT_EQ(EXTENDEDKEY(0x3A).run, EXTENDEDKEY(0x58).run);
}

TEST(KeyTables, CodesWithoutACommand) {
    // A code without a command still gives an entry, one whose run is null, so a caller has to
    // test run before calling it.
    for (uint8_t code : {uint8_t('g'), uint8_t('G'), uint8_t(13), uint8_t(27), uint8_t('@'), uint8_t('{'), uint8_t(0)})
        EXPECT_EQ(PLAINKEY(code).run, nullptr) << int(code);
    for (uint8_t code : {uint8_t(0x2D), uint8_t(0x45), uint8_t(0x49), uint8_t(0x53), uint8_t(0x59), uint8_t(0x5D),
                         uint8_t(0xF3), uint8_t(0xF5), uint8_t(0x11)})
        EXPECT_EQ(EXTENDEDKEY(code).run, nullptr) << int(code);
}

// The same movement from a plain key and from its extended twin.
TEST(KeyTables, CursorKeysAgreeWithTheirTwins) {
    // Cells are 10 pixels apart and the first is at 15. Going left from it wraps to column 16, at
    // 15 + 15 * 10 = 165.
    struct Case {
        const char* keys;
        uint16_t x, y;
    } cases[] = {
        {"|", 165, 15}, {"<Left>", 165, 15}, {"~", 15, 165},      {"<Up>", 15, 165},
        {"`", 15, 25},  {"<Down>", 15, 25},  {"<Right>", 25, 15}, {"<Ext-F4>", 25, 15},
    };
    for (const Case& c : cases) {
        run_keys(c.keys);
        EXPECT_EQ(GRIDX, c.x) << c.keys;
        EXPECT_EQ(GRIDY, c.y) << c.keys;
    }
}

TEST(CommandLoop, ExitCodes) {
    // Leaving takes y and one more key, in small or capital letters, and gives 0. With y alone, or
    // after n, the keys run out and the status is 3.
    struct Case {
        const char* keys;
        bool driver;
        int status;
    } cases[] = {
        {"<Alt-Q>yn", true, 0},      {"<Alt-Q>YN", true, 0},
        {"<Alt-Q>n", true, 3},       {"<Alt-Q>y", true, 3},
        {"<Ctrl-Break>", true, 255}, {"12<Alt-Q><Ctrl-Break>", true, 255},
        {"<Alt-Q>yn", false, 1},     {"", true, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(run_keys(c.keys, c.driver), c.status) << c.keys;
}

TEST(CommandLoop, ExitQuestionAnsweredNoKeepsEditing) {
    EXPECT_EQ(run_keys("<Alt-Q>n5<Alt-Q>xy<Alt-Q>yq"), 0);
    // Cell (1, 1) shows as this pixel. The 5 was typed after the first refusal, so the loop was
    // taking commands again.
    EXPECT_EQ(pixel(181, 11), 5);
    EXPECT_EQ(pixel(182, 11), 0);
}

TEST(CommandLoop, ExtendedAnswerToExitQuestionReachesTheLoopAsAPlainKey) {
    // Alt-B (30h) says no, then 30h is "0": paint cell (1, 1) with colour 0
    run_keys("7<Alt-Q><Alt-B>");
    // The 7 was painted first, so a 0 here can only come from the key that answered the question.
    EXPECT_EQ(pixel(181, 11), 0);
    EXPECT_EQ(pixel(15, 15), 0);
    // Takes the same way back into the loop, but with a code that does nothing, so the 7 stays.
    run_keys("7<Alt-Q><Alt-D>");  // 20h is the blank: no command
    EXPECT_EQ(pixel(181, 11), 7);
}

TEST(CommandLoop, ProgramEndsInTextMode) {
    run_keys("<Alt-Q>yn");
    EXPECT_EQ(testing_support::text_row(1, 1, 5), "     ");
}

}  // namespace
