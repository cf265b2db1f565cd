// The drawing tools through whole runs of the program: each is the plain keys
// it stands for, paints the picture its geometry says, leaves the cursor and
// the brush as they were, is one undo step, and does nothing at a question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/runner.h"
#include "host/desk/savestate.h"
#include "host/desk/tools.h"
#include "host/script/script_reader.h"
#include "support/program.h"

namespace {

using namespace host::desk;
using testing_support::run_keys;

// Runs the keys first and captures afterwards: capture_state is told nothing of the run, so it
// reads what the latest run left in the program. Swapping the two calls would give the state of an
// earlier run.
StateImage state_after(const std::string& keys) {
    run_keys(keys);
    StateImage image;
    capture_state(image);
    return image;
}

// An image is the regions laid end to end in the order state_regions() gives them, so the walk
// needs only a running offset. The result names the regions whose bytes differ, joined by commas.
// An empty string means the two states match byte for byte, which is what the tests compare
// against.
std::string differing_regions(const StateImage& a, const StateImage& b) {
    std::string out;
    std::size_t at = 0;
    for (const auto& r : state_regions()) {
        if (std::memcmp(a.data() + at, b.data() + at, r.size) != 0)
            out += std::string(out.empty() ? "" : ", ") + r.name;
        // The offset moves on for equal regions too; otherwise later regions would be compared at
        // the wrong place.
        at += r.size;
    }
    return out;
}

// As with state_after, the picture is read after the run because shown_picture takes no argument
// and gives what is now on show.
Picture picture_after(const std::string& keys) {
    run_keys(keys);
    return shown_picture();
}

// Turns the cells into lines of hexadecimal digits, so that a failed comparison prints two
// readable grids. A cell is used directly as an index into the sixteen digits, so it has to be 0
// to 15.
std::string rows(const Picture& p) {
    std::string out;
    for (const auto& row : p.cells) {
        for (uint8_t c : row) out += "0123456789ABCDEF"[c];
        out += '\n';
    }
    return out;
}

// The keys are worked out by hand: the changed cells nearest first (reading
// order on a tie), the shorter way round the grid, then back to the cursor.
TEST(DeskTools, EachIsThePlainKeysItStandsFor) {
    // The cursor starts at (1, 1) and wraps at the edges. The mirrored click on (2, 1) shows both:
    // Right and F paint column 2, three Lefts go through 1 and 16 to paint column 15, and three
    // Rights come back to 2, because a click leaves the cursor on its cell. The quarter turn
    // clears (2, 1) and (1, 1), steps Left round to (16, 1) for the 5 and Down to (16, 2) for the
    // 6, then goes home by two Rights and an Up.
    struct Case {
        const char* tool;
        const char* keys;
    } cases[] = {
        {"<Line-1-1-3-1>", "F<Right>F<Right>F<Left><Left>"},
        {"5<Rect-2-2-3-3>", "5<Right><Down>5<Right>5<Down>5<Left>5<Left><Up><Up>"},
        {"5<FilledRect-1-1-2-1>", "55<Right>5<Left>"},
        {"<Ellipse-2-1-2-1>", "<Right>F<Left>"},
        {"<FilledEllipse-1-1-2-2>", "F<Right>F<Down>F<Left>F<Up>"},
        {"3<Right>3<Swatch-7><Fill-1-1>", "3<Right>37<Left>7<Right>"},
        {"<Mirror-X><Click-2-1>", "<Right>F<Left><Left><Left>F<Right><Right><Right>"},
        {"<Mirror-Y><Drag-1-1-2-1>", "F<Up>F<Down><Right>F<Up>F<Down>"},
        {"5<FlipH>", "50<Left>5<Right>"},
        {"5<Right>6<RotateCW>", "5<Right>60<Left>0<Left>5<Down>6<Right><Right><Up>"},
        {"5<Shift-Right>", "50<Right>5<Left>"},
        {"5<Right>5<Replace-5-9>", "5<Right>59<Left>9<Right>"},
        {"5<Right>6<Select-1-1-2-1><Copy><Paste-16-16>", "5<Right>6<Left><Left><Up>5<Right><Right><Down>"},
        {"5<Select-1-1-2-1><Cut><Paste-3-1>", "50<Right><Right>5<Left><Left>"},
        {"5<Right>6<Select-1-1-2-1><Copy><Right>7<PasteTransparent-2-1-6>", "5<Right>6<Right>7<Left>5<Right>"},
        {"<Clip-12><Paste-1-1>", "1<Right>2<Left>"},
        // What changes nothing types nothing: a fill of the brush's own colour.
        {"<Swatch-0><Fill-5-5>", ""},
    };
    // Both sides are whole runs and the comparison is of the captured state, not just the picture.
    // The last case has no keys at all on its plain side, so picking a swatch must leave no trace
    // in that state either.
    for (const Case& c : cases)
        EXPECT_EQ(differing_regions(state_after(c.tool), state_after(c.keys)), "") << c.tool << " against " << c.keys;
}

// What each tool makes of a picture, the geometry's answer, painted by keys;
// the cursor ends where it began and the brush is still the one typed.
TEST(DeskTools, PaintTheCellsOfTheirGeometryAndLeaveCursorAndBrush) {
    // A picture to turn: a corner of colours and the brush 9 at (4, 2).
    const std::string start = "1<Right>2<Right>3<Down><Left><Left>4<Right>5<Right><Right>9";
    // The keys give a first row of 1, 2, 3 and a second row of 4, 5, 0, 9. No flip, turn or shift
    // used below maps this onto itself, so a tool that did nothing would be noticed.
    const Picture before = picture_after(start);
    // The cases select this box from either corner, as 3-3-1-1 and as 1-1-3-3, and expect the same
    // cells. It is square because the quarter turns need that.
    const Box sel = Box::of({1, 1}, {3, 3});
    // The optional is dereferenced unchecked. turned gives nothing for a quarter turn of a box
    // that is not square, so pass only square boxes with RotateCW or RotateCCW.
    auto turn = [&](Box box, Turn t) { return *turned(before, box, t); };
    // The picture is taken by value, so wall and gap can serve as a base for expected pictures
    // without being changed themselves.
    auto with = [](Picture p, const std::vector<Cell>& cells, int colour) {
        for (Cell c : cells) p.at(c) = static_cast<uint8_t>(colour);
        return p;
    };
    // A full column 3 divides the grid in two, while the second picture stops at row 15 and leaves
    // (3, 16) open. The two fill cases differ only in that one cell.
    Picture wall = with(Picture{}, line_cells({3, 1}, {3, 16}), 1);
    Picture gap = with(Picture{}, line_cells({3, 1}, {3, 15}), 1);
    // With the wall whole, the fill from (1, 1) covers columns 1 and 2 only, 32 cells. Columns 1
    // and 16 do not count as neighbours for a fill, although the cursor can step from one to the
    // other.
    std::vector<Cell> left_of_wall = rect_cells({1, 1}, {2, 16}, true);
    // With the gap, the fill gets through (3, 16) and takes the 256 cells less the 15 of the wall,
    // 241 in number.
    std::vector<Cell> all_but_gap_wall;
    for (int j = 1; j <= 16; ++j)
        for (int i = 1; i <= 16; ++i)
            if (gap.at({i, j}) == 0) all_but_gap_wall.push_back({i, j});
    // Most expected pictures come from the geometry functions themselves, so this table checks
    // that the program ends up showing that geometry, not that the geometry is right. Where no
    // colour is chosen first, the tools paint 15, the brush a run begins with.
    struct Case {
        std::string keys;
        Picture expected;
    } cases[] = {
        {"<Swatch-1><Line-3-1-3-16><Swatch-4><Fill-1-1>", with(wall, left_of_wall, 4)},
        {"<Swatch-1><Line-3-1-3-15><Swatch-4><Fill-1-1>", with(gap, all_but_gap_wall, 4)},
        {"<Line-1-1-16-5>", with(Picture{}, line_cells({1, 1}, {16, 5}), 15)},
        {"<Line-16-16-2-1>", with(Picture{}, line_cells({16, 16}, {2, 1}), 15)},
        {"<Ellipse-1-1-16-16>", with(Picture{}, ellipse_cells({1, 1}, {16, 16}, false), 15)},
        {"<FilledEllipse-16-1-1-16>", with(Picture{}, ellipse_cells({1, 1}, {16, 16}, true), 15)},
        {"<Mirror-X><Rect-1-1-3-2>", with(Picture{}, mirrored(rect_cells({1, 1}, {3, 2}, false), Mirror::X), 15)},
        {"<Mirror-Y><Line-1-1-4-4>", with(Picture{}, mirrored(line_cells({1, 1}, {4, 4}), Mirror::Y), 15)},
        {"<Mirror-XY><Click-2-3>", with(Picture{}, mirrored({{2, 3}}, Mirror::XY), 15)},
        {"<Mirror-XY><Mirror-Off><Click-2-3>", with(Picture{}, {{2, 3}}, 15)},
        {"<Mirror-X><Drag-1-1-1-3>", with(Picture{}, mirrored(line_cells({1, 1}, {1, 3}), Mirror::X), 15)},
        // A stroke of just its cells: corner to corner, and from one edge to the other.
        {"<Swatch-3><Paint-1-1-2-2-3-3-16-3>", with(Picture{}, {{1, 1}, {2, 2}, {3, 3}, {16, 3}}, 3)},
        {"<Mirror-X><Paint-2-5>", with(Picture{}, mirrored({{2, 5}}, Mirror::X), 15)},
        {start + "<FlipH>", turn(Box::whole(), Turn::FlipH)},
        {start + "<FlipV>", turn(Box::whole(), Turn::FlipV)},
        {start + "<RotateCW>", turn(Box::whole(), Turn::RotateCW)},
        {start + "<RotateCCW>", turn(Box::whole(), Turn::RotateCCW)},
        {start + "<Rotate180>", turn(Box::whole(), Turn::Rotate180)},
        {start + "<Shift-Left>", turn(Box::whole(), Turn::ShiftLeft)},
        {start + "<Shift-Up>", turn(Box::whole(), Turn::ShiftUp)},
        {start + "<Shift-Left><Shift-Right>", before},
        {start + "<Select-3-3-1-1><FlipH>", turn(sel, Turn::FlipH)},
        {start + "<Select-1-1-3-3><FlipV>", turn(sel, Turn::FlipV)},
        {start + "<Select-1-1-3-3><RotateCW>", turn(sel, Turn::RotateCW)},
        {start + "<Select-1-1-3-3><RotateCCW>", turn(sel, Turn::RotateCCW)},
        {start + "<Select-1-1-3-3><Rotate180>", turn(sel, Turn::Rotate180)},
        {start + "<Select-1-1-3-3><Shift-Down>", turn(sel, Turn::ShiftDown)},
        {start + "<Select-1-1-3-3><Shift-Right>", turn(sel, Turn::ShiftRight)},
        {start + "<Select-1-1-3-3><SelectNone><FlipH>", turn(Box::whole(), Turn::FlipH)},
        {start + "<Select-1-1-3-3><SelectAll><RotateCW>", turn(Box::whole(), Turn::RotateCW)},
        {start + "<Select-1-1-2-2><Replace-1-7>", replaced(before, Box::of({1, 1}, {2, 2}), 1, 7)},
        {start + "<Select-1-1-3-2><Copy><Paste-15-15>",
         pasted(before, copied(before, Box::of({1, 1}, {3, 2})), {15, 15})},
        {start + "<Select-1-1-3-2><Copy><PasteTransparent-2-2-0>",
         pasted(before, copied(before, Box::of({1, 1}, {3, 2})), {2, 2}, 0)},
        {start + "<Copy><SelectAll><Cut>", Picture{}},
    };
    for (const Case& c : cases) {
        Picture got = picture_after(c.keys);
        EXPECT_EQ(rows(got), rows(c.expected)) << c.keys;
    }
    // Cursor and brush: after a tool a click paints 9 at the cell typed to.
    for (const char* tool :
         {"<FlipH>", "<Fill-9-9>", "<Select-1-1-3-3><RotateCW>", "<Ellipse-1-1-16-16>", "<Copy><Paste-8-8>"}) {
        // Typing 9 names the colour, so this run is about the cursor: from (4, 2), Down leads to
        // (4, 3). The click in the second run names its own cell but no colour, so that one is
        // about the brush.
        Picture got = picture_after(start + tool + "<Down>9");
        EXPECT_EQ(got.at({4, 3}), 9) << tool << ": the cursor went back to (4, 2)";
        got = picture_after(start + tool + "<Click-12-12>");
        EXPECT_EQ(got.at({12, 12}), 9) << tool << ": the brush is still 9";
    }
}

// The states are compared as whole images, so what a tool leaves behind outside the picture counts
// as well. Entries such as a mirror mode with a drag, or a copy with a paste, still expect a
// single Undo: choosing a mode, selecting and copying add no step of their own.
TEST(DeskTools, UndoAfterAToolGivesBackTheStateBeforeByteForByte) {
    const std::string start = "1<Right>2<Right>3<Down><Left><Left>4<Right>5<Right><Right>9";
    // clang-format off
    const char* tools[] = {
        "<Fill-9-9>",        "<Line-1-16-16-1>",  "<Rect-2-2-14-14>",  "<FilledRect-1-1-16-16>", "<Ellipse-1-1-16-16>",
        "<FilledEllipse-3-3-9-12>", "<Mirror-XY><Drag-1-1-5-5>", "<Mirror-X><Click-3-3>", "<FlipH>", "<FlipV>",
        "<RotateCW>",        "<RotateCCW>",       "<Rotate180>",       "<Shift-Left>",          "<Shift-Down>",
        "<Replace-0-6>",     "<Select-1-1-3-3><RotateCW>", "<Cut>",    "<Copy><Paste-10-10>",
        "<Copy><PasteTransparent-2-1-0>", "<Paint-1-1-2-2-16-16-1-16>",
    };
    // clang-format on
    for (const char* tool : tools) {
        StateImage before = state_after(start);
        StateImage after = state_after(start + tool);
        // The tool has to change something first, or there would be no step of its own for the
        // Undo below to take back.
        EXPECT_NE(differing_regions(before, after), "") << tool << " changed nothing";
        // One Undo must take back the whole tool, even one that covers the grid's 256 cells like
        // the filled rectangle from 1-1 to 16-16.
        EXPECT_EQ(differing_regions(state_after(start + tool + "<Undo>"), before), "") << tool;
        EXPECT_EQ(differing_regions(state_after(start + tool + "<Undo><Redo>"), after), "") << tool;
    }
}

// Runs the script on the desk, collecting what the desk says and copies.
struct Told {
    // Both lists keep the order in which the desk reported, so tests can check the first and
    // second entry by index.
    std::vector<std::string> notices, copies;
};
// A script that does not parse is reported with EXPECT_TRUE and the run still goes on, since the
// ASSERT macros return without a value and cannot be used in a function that returns one.
Told run_telling(const std::string& keys) {
    std::vector<Input> inputs;
    host::KeyScriptError error;
    EXPECT_TRUE(host::parse_script_inputs(keys, inputs, error)) << error.message;
    Told told;
    DeskOptions options;
    // The text is copied into a std::string here, so the pointer has to be good only during the
    // call. Both callbacks hold told by reference and must not be called after this function
    // returns.
    options.notice = [&](const char* text) { told.notices.push_back(text); };
    options.copied = [&](const std::string& text) { told.copies.push_back(text); };
    // The inputs are moved into the source, so the vector must not be read after this.
    host::ScriptInputs source(std::move(inputs));
    host::run_on_desk(source, true, options);
    return told;
}

// The tool is put between the question and its answer, or between the prompt and its Esc, and the
// run must end in the same state as one without the tool.
TEST(DeskTools, AtAQuestionOrPromptAToolDoesNothingAndSaysWhy) {
    for (const char* tool :
         {"<Fill-1-1>", "<Line-1-1-5-5>", "<FlipH>", "<Mirror-X>", "<Select-1-1-2-2>", "<Copy>", "<Paste-1-1>"}) {
        std::string at_question = std::string("5<Alt-Q>") + tool + "n";
        EXPECT_EQ(differing_regions(state_after(at_question), state_after("5<Alt-Q>n")), "") << tool;
        std::string at_prompt = std::string("5<Alt-R>") + tool + "<Esc>";
        EXPECT_EQ(differing_regions(state_after(at_prompt), state_after("5<Alt-R><Esc>")), "") << tool;
        Told told = run_telling(at_question);
        // An ASSERT because the next line reads notices[0]; it also holds the desk to one notice
        // for a refused tool. A failure here ends the test, leaving the later tools untried.
        ASSERT_EQ(told.notices.size(), 1u) << tool;
        EXPECT_EQ(told.notices[0], kToolsAtCommandLoop);
        // This matters for <Copy>, which is among the tools: refused at a question, it must not
        // reach the clipboard.
        EXPECT_TRUE(told.copies.empty()) << tool;
    }
    // A mirror mode asked for at a question is not taken up either.
    EXPECT_EQ(rows(picture_after("<Alt-Q><Mirror-X>n<Click-1-1>")), rows(picture_after("<Click-1-1>")));
}

TEST(DeskTools, ToolsThatCannotActSayWhyAndChangeNothing) {
    // The 3 by 2 selection cannot take a quarter turn, and the paste comes before anything was
    // copied. The state is compared with that of a plain 5, so the selection itself must not show
    // in it.
    struct Case {
        const char* keys;
        const char* why;
    } cases[] = {
        {"5<Select-1-1-3-2><RotateCW>", kRotationWantsSquare},
        {"5<Select-1-1-3-2><RotateCCW>", kRotationWantsSquare},
        {"5<Paste-3-3>", kNothingCopied},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(differing_regions(state_after(c.keys), state_after("5")), "") << c.keys;
        Told told = run_telling(c.keys);
        ASSERT_EQ(told.notices.size(), 1u) << c.keys;
        EXPECT_EQ(told.notices[0], c.why);
    }
}

TEST(DeskTools, CopyGivesTheClipboardRowsOfHexDigitsThatPasteBackTheCells) {
    // The keys put A at (1, 1), 3 at (2, 1) and C at (2, 2), so the selected box reads A3 over 0C.
    // The Cut after <SelectNone> works on the whole picture and gives the second copy.
    Told told = run_telling("a<Right>3<Down>c<Select-1-1-2-2><Copy><SelectNone><Cut>");
    ASSERT_EQ(told.copies.size(), 2u);
    EXPECT_EQ(told.copies[0], "A3\n0C\n");
    // Sixteen rows of sixteen digits and a line end make 272 characters, so the first 17 are the
    // first row with its line end.
    EXPECT_EQ(told.copies[1].size(), 16u * 17u) << "without a selection, the whole picture";
    EXPECT_EQ(told.copies[1].substr(0, 17), "A300000000000000\n");
    // The text the copy gave, pasted through <Clip-…>, is the same paste.
    EXPECT_EQ(rows(picture_after("a<Right>3<Down>c<Select-1-1-2-2><Copy><Paste-7-7>")),
              rows(picture_after("a<Right>3<Down>c<Clip-A3-0C><Paste-7-7>")));
}

}  // namespace
