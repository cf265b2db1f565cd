// The headless runner's key scripts and command line.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "host/desk/tool_keys.h"
#include "host/desk/tool_table.h"
#include "host/desk/tools.h"
#include "host/desktop/cli.h"
#include "host/help/file_limits.h"
#include "host/script/keyscript.h"
#include "host/script/script_actions.h"
#include "host/script/script_reader.h"
#include "platform/scancode.h"
#include "support/machine.h"

using host::KeyScriptError;
using host::parse_script_keys;
using platform::keyboard::Key;

namespace {

namespace scan = platform::scan;

// A key is its character, its scan code and its break flag, and all three must agree. Ctrl-Break,
// for one, has character 0 and scan code 0, so the flag alone tells it from an empty key.
bool same(const Key& a, const Key& b) { return a.ch == b.ch && a.scan == b.scan && a.brk == b.brk; }

// Each text must come to exactly one key. Names are taken in any case, and <lt> stands for the '<'
// that would otherwise open a name. <Chr-41> gives 'A' with scan code 0x1E, the code that a plain
// 'a' has too, while <Chr-ff> comes with scan code 0.
TEST(KeyScript, NamedKeys) {
    struct Case {
        const char* text;
        Key key;
        // clang-format off
    } cases[] = {
        {"<Enter>", {13, scan::kEnter}},   {"<esc>", {27, scan::kEsc}},      {"<BACKSPACE>", {8, scan::kBackspace}},
        {"<Tab>", {9, scan::kTab}},      {"<lt>", {'<', 0x33}},      {"<Up>", {0, scan::kUp}},
        {"<Down>", {0, scan::kDown}},     {"<Left>", {0, scan::kLeft}},      {"<Right>", {0, scan::kRight}},
        {"<F1>", {0, scan::kF1}},       {"<f10>", {0, scan::kF10}},       {"<Shift-F1>", {0, scan::kShiftF1}},
        {"<Shift-F5>", {0, scan::kShiftF5}}, {"<Shift-F10>", {0, 0x5D}}, {"<Alt-Q>", {0, scan::kAltQ}},
        {"<alt-r>", {0, scan::kAltR}},    {"<Alt-A>", {0, scan::kAltA}},     {"<Alt-M>", {0, scan::kAltM}},
        {"<Alt-Z>", {0, 0x2C}},    {"<Ext-3A>", {0, scan::kRotationZero}},    {"<ext-f4>", {0, scan::kRightAlias}},
        {"<Chr-41>", {'A', 0x1E}}, {"<Chr-ff>", {0xFF, 0}},    {"<Ctrl-Break>", {0, 0, true}},
        {"a", {'a', 0x1E}},        {"|", {'|', 0x2B}},         {"\n", {'\n', 0x1C}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<Key> keys;
        KeyScriptError e;
        ASSERT_TRUE(parse_script_keys(c.text, keys, e)) << c.text << ": " << e.message;
        // This has to be an ASSERT, because the next line reads keys[0], which is not there when
        // nothing was parsed.
        ASSERT_EQ(keys.size(), 1u) << c.text;
        // The casts print the two codes as numbers, since many of these characters are control
        // codes or zero and would not show as text.
        EXPECT_TRUE(same(keys[0], c.key)) << c.text << " gave " << int(keys[0].ch) << "/" << int(keys[0].scan);
    }
}

// Positions count from 1. A bad or unclosed name is placed at its '<', so "ab<Foo>" gives 3, but a
// NUL is placed at itself even inside a name: in "x<En\0ter>" the '<' is at 2 and the NUL at 5.
// The texts with a NUL are built with an explicit length, as a plain literal would end at it.
TEST(KeyScript, ErrorsNameTheKeyAndItsPosition) {
    struct Case {
        std::string text;
        std::size_t position;
        const char* mentions;
        // clang-format off
    } cases[] = {
        {"ab<Foo>", 3, "<Foo>"},     {"<Alt-1>", 1, "<Alt-1>"},   {"x<Ext-3>", 2, "<Ext-3>"},
        {"<Ext-GG>", 1, "<Ext-GG>"}, {"<F11>", 1, "<F11>"},       {"12<Enter", 3, "'<'"},
        {"<Chr-00>", 1, "<Chr-00>"}, {std::string("ab\0c", 4), 3, "NUL"},
        {"<>", 1, "<>"},             {"<Alt->", 1, "<Alt->"},     {"<Shift-F11>", 1, "<Shift-F11>"},
        {"<Enterprise>", 1, "<Enterprise>"}, {std::string("x<En\0ter>", 9), 5, "NUL"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<Key> keys;
        KeyScriptError e;
        // A refusal must also fill in the error, so the checks go on to its position and its
        // message.
        EXPECT_FALSE(parse_script_keys(c.text, keys, e)) << c.text;
        EXPECT_EQ(e.position, c.position) << c.text;
        EXPECT_NE(e.message.find(c.mentions), std::string::npos) << e.message;
    }
}

// A name is read one way where it lies well inside a piece and another near
// its end; both must give the same: the key of a name of one key in any
// case, and nothing for a name that is close to one but is none.
TEST(KeyScript, ANameReadsAlikeWhateverFollowsIt) {
    // The names that are no keys sit right beside real ones. '@' and '[' are the characters just
    // before 'A' and just after 'Z', 0xC1 is 'A' with its top bit set, and 0xBE is '>' with its
    // top bit set. A comparison that drops a bit or is one off at a range's end would accept them.
    // The key is compared only where is_key is true.
    struct Case {
        std::string name;
        bool is_key;
        Key key;
        // clang-format off
    } cases[] = {
        {"rIGHT", true, {0, scan::kRight}},    {"ENTER", true, {13, scan::kEnter}},
        {"ctrl-BREAK", true, {0, 0, true}},    {"SHIFT-f10", true, {0, 0x5D}},
        {"ALT-Z", true, {0, 0x2C}},            {"aLT-a", true, {0, scan::kAltA}},
        {"LT", true, {'<', 0x33}},             {"f1", true, {0, scan::kF1}},
        {"alt-z", true, {0, 0x2C}},            {"Alt-A", true, {0, scan::kAltA}},
        {"Righ", false, {}},                   {"Rightt", false, {}},
        {"Alt-", false, {}},                   {"F11", false, {}},
        {"Shift-F", false, {}},                {"Enter ", false, {}},
        {" Enter", false, {}},                 {"Alt-[", false, {}},
        {"Alt-@", false, {}},                  {"\xC1lt-Q", false, {}},
        {"Ctrl-Break-Ctrl", false, {}},        {std::string(16, 'x'), false, {}},
        {std::string("Up\0", 3), false, {}},  {"Esc<", false, {}},
        {"Up\xC1", false, {}},                {"F1\xBE", false, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The count is how many bytes follow the closing '>': at 0 the name ends the text, at 20
        // it lies well inside it. Going through every length between covers the point where the
        // reader may change its way of reading, wherever that is.
        for (std::size_t after = 0; after <= 20; ++after) {
            const std::string text = "<" + c.name + ">" + std::string(after, 'x');
            std::vector<Key> keys;
            KeyScriptError e;
            const bool ok = parse_script_keys(text, keys, e);
            // The answer must be the same for all 21 lengths, so the first that differs ends the
            // test and is named in the message.
            ASSERT_EQ(ok, c.is_key) << c.name << " followed by " << after << ": " << e.message;
            if (!ok) {
                // A bad name is reported at its '<', position 1. The name holding a NUL is
                // reported at the NUL instead: in "<Up\0>" that is the fourth character.
                EXPECT_EQ(e.position, c.name.find('\0') == std::string::npos ? 1u : 4u) << c.name;
                continue;
            }
            // Each trailing 'x' is a plain key of its own, so a name followed by 20 of them gives
            // 21 keys. A reader that took a byte too many or too few with the name would miss this
            // count.
            ASSERT_EQ(keys.size(), 1 + after) << c.name;
            EXPECT_TRUE(same(keys[0], c.key)) << c.name << " followed by " << after;
        }
    }
}

// The reader knows a name it has just read again at a glance; a name that
// only starts like it, or ends like it, or is it in another case, must be
// read for what it is.
TEST(KeyScript, ANameReadAgainIsTheSameKeyAndOneLikeItIsItsOwn) {
    // These are the keys that the repeated names stand for; each text first reads one of them and
    // then meets the same name again or one close to it.
    const Key right{0, scan::kRight}, up{0, scan::kUp}, f1{0, scan::kF1};
    // An empty list of keys marks a text that must be refused. In those, a good name comes first
    // and the near miss second, so the fault can only be found if the second name is read in full:
    // <Rightx> goes on after <Right>, and <Righ> stops before it.
    struct Case {
        std::string text;
        std::vector<Key> keys;  // none: the text is refused
    } cases[] = {
        {"<Right><Right><right><RIGHT>xxxxxxxx", {right, right, right, right}},
        {"<Up><Up><up>xxxxxxxx", {up, up, up}},
        {"<F1><F1><F10>xxxxxxxx", {f1, f1, {0, scan::kF10}}},
        {"<Right><Rightx>xxxxxxxx", {}},
        {"<Right><Righ>xxxxxxxx", {}},
        {"<Up><Upx>xxxxxxxx", {}},
        {"<Up><U>xxxxxxxx", {}},
        {"<Up><Up", {}},
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        KeyScriptError e;
        const bool ok = parse_script_keys(c.text, keys, e);
        // Whether the text should be accepted is taken from the list itself: refused when it is
        // empty, accepted otherwise.
        ASSERT_EQ(ok, !c.keys.empty()) << c.text << ": " << e.message;
        if (!ok) continue;
        // Every accepted text ends in eight 'x' characters, each a key, which also keep the names
        // away from the end of the text. "<Up><Up><up>xxxxxxxx" must therefore give 3 + 8 = 11
        // keys.
        ASSERT_EQ(keys.size(), c.keys.size() + 8) << c.text;
        // Only the named keys are compared one by one; the tail is covered by the count above.
        for (std::size_t k = 0; k < c.keys.size(); ++k) EXPECT_TRUE(same(keys[k], c.keys[k])) << c.text << " key " << k;
    }
}

// Each case runs the real program and expects the same from it: status 2 and a single line on
// standard error that names what was wrong.
TEST(CommandLine, BadOptionsAndKeysStopBeforeTheEditorStarts) {
    testing_support::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--keys"}, "--keys"},
        {{"--keys", "ab<Nope>", "--dump-screen", "s.bin"}, "position 3"},
        {{"--keys-file", "missing.txt"}, "missing.txt"},
        {{"--keys", "a", "--keys-file", "k.txt"}, "only one"},
        {{"--stop-before-exit"}, "--stop-before-exit needs --keys or --keys-file"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(testing_support::run_binary(c.args, &err), 2) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // The first newline must be the last byte, so there is one line and it is finished. Empty
        // output would pass here too, as npos equals 0 - 1 in an unsigned size, so it is the check
        // for the mention above that rules out silence.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    // Only the case with the bad <Nope> key asks for this dump. That it is not there shows the run
    // stopped at the script, although the keys before the fault were good.
    EXPECT_FALSE(dir.exists("s.bin"));
}

TEST(CommandLine, KeysFileAndDumps) {
    testing_support::TempDir dir;
    { std::ofstream("keys.txt") << "5<Alt-Q>yn"; }
    // The stream that wrote the keys file was a temporary, so the file is flushed and closed by
    // now and the program reads all of it. Status 0 means that the keys themselves led the program
    // to its end, unlike the 3 expected below when they run out.
    EXPECT_EQ(testing_support::run_binary({"--keys-file", "keys.txt", "--dump-screen", "screen.bin", "--dump-palette",
                                           "pal.bin", "--screenshot", "shot.png"}),
              0);
    EXPECT_EQ(dir.read("screen.bin").size(), 32768u);
    std::vector<uint8_t> pal = dir.read("pal.bin");
    // The loop below indexes sixteen entries, so a dump of another size has to stop the test here.
    ASSERT_EQ(pal.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pal[i], i);
    EXPECT_TRUE(dir.exists("shot.png"));
    // keys running out while the program waits: the dumps are still written
    EXPECT_EQ(testing_support::run_binary({"--keys", "5", "--dump-screen", "s2.bin"}), 3);
    EXPECT_EQ(dir.read("s2.bin").size(), 32768u);
    EXPECT_EQ(testing_support::run_binary({"--version"}), 0);
    EXPECT_EQ(testing_support::run_binary({"--help"}), 0);
}

}  // namespace

namespace {

using host::desk::Action;
using host::desk::Input;

// The names are read in any case, and each action is then written as text and read again, so that
// the reader and the writer are held to one another.
TEST(KeyScript, HostActionNamesInAnyCase) {
    struct Case {
        const char* text;
        Action action;
        // An action that does not use a cell or a colour is expected to hold {1, 1} and 0 there.
        // <Click-3-4> sets only the first cell, <Swatch-15> only the colour, and <Undo> neither.
        host::desk::Cell from, to;
        int colour;
    } cases[] = {
        {"<Click-3-4>", Action::Click, {3, 4}, {1, 1}, 0},
        {"<click-16-1>", Action::Click, {16, 1}, {1, 1}, 0},
        {"<RightClick-1-16>", Action::RightClick, {1, 16}, {1, 1}, 0},
        {"<RIGHTCLICK-2-2>", Action::RightClick, {2, 2}, {1, 1}, 0},
        {"<Drag-1-2-15-16>", Action::Drag, {1, 2}, {15, 16}, 0},
        {"<Swatch-0>", Action::Swatch, {1, 1}, {1, 1}, 0},
        {"<swatch-15>", Action::Swatch, {1, 1}, {1, 1}, 15},
        {"<Undo>", Action::Undo, {1, 1}, {1, 1}, 0},
        {"<REDO>", Action::Redo, {1, 1}, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Input> inputs;
        KeyScriptError e;
        ASSERT_TRUE(host::parse_script_inputs(c.text, inputs, e)) << c.text << ": " << e.message;
        // Exactly one input per name; the reference taken next needs it to be there.
        ASSERT_EQ(inputs.size(), 1u) << c.text;
        const Input& in = inputs[0];
        EXPECT_EQ(in.action, c.action) << c.text;
        EXPECT_EQ(in.from, c.from) << c.text;
        EXPECT_EQ(in.to, c.to) << c.text;
        EXPECT_EQ(in.colour, c.colour) << c.text;
        // The journal's spelling reads back as the same action.
        std::vector<Input> again;
        // The text from action_text may differ in case from what was read, so the comparison is
        // between the parsed actions and not between the texts.
        ASSERT_TRUE(host::parse_script_inputs(host::action_text(in), again, e)) << host::action_text(in);
        EXPECT_EQ(again[0].action, in.action);
        EXPECT_EQ(again[0].from, in.from);
        EXPECT_EQ(again[0].to, in.to);
        EXPECT_EQ(again[0].colour, in.colour);
    }
    // Keys and actions keep their order; the old names still mean their keys.
    std::vector<Input> inputs;
    KeyScriptError e;
    ASSERT_TRUE(host::parse_script_inputs("a<Undo><Enter>", inputs, e));
    ASSERT_EQ(inputs.size(), 3u);
    // The key field is looked at only for inputs whose action is Key, which is why both conditions
    // are tested together.
    EXPECT_TRUE(inputs[0].action == Action::Key && inputs[0].key.ch == 'a');
    EXPECT_EQ(inputs[1].action, Action::Undo);
    EXPECT_TRUE(inputs[2].action == Action::Key && inputs[2].key.ch == 13);
}

// A stroke of just its cells is the desk's stroke with each cell painted
// alone, none walked between; the journal writes it back as it was.
TEST(KeyScript, APaintOfCellsIsAStrokeThatPaintsJustThoseCells) {
    std::vector<Input> inputs;
    KeyScriptError e;
    ASSERT_TRUE(host::parse_script_inputs("<paint-1-1-3-3-16-1>", inputs, e)) << e.message;
    // A paint of n cells becomes n + 1 inputs: a DragStart at the first cell, a PaintTo for each
    // further one, and a DragEnd. Three cells thus make four.
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_TRUE(inputs[0].action == Action::DragStart && inputs[0].from == (host::desk::Cell{1, 1}));
    EXPECT_TRUE(inputs[1].action == Action::PaintTo && inputs[1].to == (host::desk::Cell{3, 3}));
    EXPECT_TRUE(inputs[2].action == Action::PaintTo && inputs[2].to == (host::desk::Cell{16, 1}));
    EXPECT_EQ(inputs[3].action, Action::DragEnd);
    // The writer gives the name its capital although it was read in lower case.
    EXPECT_EQ(host::paint_path_text({{1, 1}, {3, 3}, {16, 1}}), "<Paint-1-1-3-3-16-1>");
    // One cell is the fewest a paint can name; <Paint> with none is refused in the test below.
    ASSERT_TRUE(host::parse_script_inputs("<Paint-4-5>", inputs, e)) << "one cell";
}

// The messages tell apart numbers that are missing, too many or not numbers, answered with the
// form wanted such as -I-J, from numbers out of range. Cells count from 1 to 16 but swatches from
// 0 to 15, so 16 is a good cell and a bad swatch.
TEST(KeyScript, BadHostActionsSayWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        std::size_t position;
        const char* mentions;
        // clang-format off
    } cases[] = {
        {"ab<Click-0-1>", 3, "from 1 to 16"},  {"<Click-1-17>", 1, "from 1 to 16"},
        {"<Click-1>", 1, "-I-J"},              {"<Click-1-2-3>", 1, "-I-J"},
        {"<Click-a-b>", 1, "-I-J"},            {"<Drag-1-1-1>", 1, "-I1-J1-I2-J2"},
        {"<Drag-1-1-1-0>", 1, "from 1 to 16"}, {"<Swatch-16>", 1, "0 to 15"},
        {"<Swatch>", 1, "-N"},                 {"x<Undo-1>", 2, "no numbers"},
        {"<Clicks-1-1>", 1, "not a key name"},  {"<Paint>", 1, "one cell or more"},
        {"<Paint-1-1-1>", 1, "one cell or more"}, {"<Paint-1-1-0-4>", 1, "from 1 to 16"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<Input> inputs;
        KeyScriptError e;
        EXPECT_FALSE(host::parse_script_inputs(c.text, inputs, e)) << c.text;
        EXPECT_EQ(e.position, c.position) << c.text;
        EXPECT_NE(e.message.find(c.mentions), std::string::npos) << c.text << ": " << e.message;
    }
    // A caller that holds keys alone is told, not given a key.
    std::vector<Key> keys;
    KeyScriptError e;
    // The same <Click-1-1> is good where inputs are asked for. Here the output can hold only keys,
    // so the call fails at the action's '<', position 2, after the 'a'.
    EXPECT_FALSE(parse_script_keys("a<Click-1-1>", keys, e));
    EXPECT_EQ(e.position, 2u);
    EXPECT_NE(e.message.find("host action"), std::string::npos) << e.message;
}

// Each tool's name in any case reads as the tool, and the journal writes it
// back in the documentation's spelling.
TEST(KeyScript, ToolNamesReadInAnyCaseAndAreWrittenBackAsSpelt) {
    // clang-format off
    const char* names[] = {
        "<Fill-3-4>",        "<Line-1-2-15-16>",   "<Rect-16-16-1-1>",     "<FilledRect-2-3-4-5>",
        "<Ellipse-1-1-16-16>", "<FilledEllipse-4-4-4-4>", "<Mirror-Off>",   "<Mirror-X>",
        "<Mirror-Y>",        "<Mirror-XY>",        "<FlipH>",              "<FlipV>",
        "<RotateCW>",        "<RotateCCW>",        "<Rotate180>",          "<Shift-Left>",
        "<Shift-Right>",     "<Shift-Up>",         "<Shift-Down>",         "<Replace-0-15>",
        "<Select-2-2-9-9>",  "<SelectAll>",        "<SelectNone>",         "<Copy>",
        "<Cut>",             "<Paste-16-1>",       "<PasteTransparent-1-16-7>", "<Clip-0AF-12C>",
    };
    // clang-format on
    for (const char* name : names) {
        // Each name is read twice, as spelt in the table and all in lower case, and both must be
        // written back in the table's spelling.
        for (bool lower : {false, true}) {
            std::string text = name;
            // The character goes through unsigned char because tolower is undefined for negative
            // values other than EOF.
            if (lower)
                for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            std::vector<Input> inputs;
            KeyScriptError e;
            ASSERT_TRUE(host::parse_script_inputs(text, inputs, e)) << text << ": " << e.message;
            ASSERT_EQ(inputs.size(), 1u) << text;
            // Click, Drag and the like are host actions as well; this makes sure that the name was
            // read as a tool.
            EXPECT_TRUE(host::desk::is_tool(inputs[0].action)) << text;
            std::string written = host::action_text(inputs[0]);
            // The digits of a clip are carried as text, so only the word regains its capitals:
            // "<clip-0af-12c>" comes back as "<Clip-0af-12c>". Read as spelt, the name goes to the
            // general comparison below.
            if (lower && std::string(name).starts_with("<Clip")) {
                EXPECT_EQ(written, "<Clip-0af-12c>") << "the digits as given";
                continue;
            }
            EXPECT_EQ(written, name) << text;
        }
    }
    // Names of keys that start like a tool's are still those keys.
    std::vector<Key> keys;
    KeyScriptError e;
    // <Shift-F1> shares its start with <Shift-Left> and the other shifts, so the reader must look
    // past "Shift-" before it settles on a tool or a key.
    ASSERT_TRUE(parse_script_keys("<Shift-F1>", keys, e)) << e.message;
    EXPECT_EQ(keys[0].scan, scan::kShiftF1);
}

// Only the wording is checked here. <Mirror-Z> and <Shift-Middle> are told they are no key name
// rather than shown a form, because the word after the dash is part of those names and not a
// number. A clip wants groups of three hexadecimal digits, as in <Clip-0AF-12C>, so the two digits
// of 0A are refused.
TEST(KeyScript, BadToolNamesSayWhatTheyWant) {
    struct Case {
        const char* text;
        const char* mentions;
        // clang-format off
    } cases[] = {
        {"<Fill-1>", "-I-J"},          {"<Fill-0-1>", "from 1 to 16"},        {"<Line-1-1-2>", "two cells"},
        {"<Rect-1-1-2-2-3-3>", "two cells"}, {"<Replace-1>", "-A-B"},         {"<Replace-1-16>", "0 to 15"},
        {"<PasteTransparent-1-1>", "-I-J-N"}, {"<PasteTransparent-1-1-16>", "0 to 15"},
        {"<PasteTransparent-17-1-0>", "from 1 to 16"}, {"<FlipH-1>", "no numbers"},
        {"<Mirror-Z>", "not a key name"},   {"<Shift-Middle>", "not a key name"},
        {"<Clip-0A-123>", "hexadecimal"},    {"<Clip-0G>", "hexadecimal"},    {"<Clip->", "hexadecimal"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<Input> inputs;
        KeyScriptError e;
        EXPECT_FALSE(host::parse_script_inputs(c.text, inputs, e)) << c.text;
        EXPECT_NE(e.message.find(c.mentions), std::string::npos) << c.text << ": " << e.message;
    }
}

// Piece by piece, a name cut between two pieces is one name, and positions
// count from the start of the whole text.
TEST(KeyScript, ReadInPiecesAsWhole) {
    const std::string text = "ab<Enter>c<Click-2-3><Alt-B>";
    // The cut runs from 0 to the full length, so the first or the second piece is empty at the two
    // ends. At 5 the pieces are "ab<En" and "ter>c<Click-2-3><Alt-B>", and Enter must still be one
    // key.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // The reader keeps an unfinished name and its place in the text from one read to the next,
        // so each cut needs a new one.
        host::ScriptReader reader;
        std::vector<Input> inputs;
        ASSERT_TRUE(reader.read(std::string_view(text).substr(0, cut), inputs));
        // This read adds to the inputs of the first piece; the count of six below is for both
        // together.
        ASSERT_TRUE(reader.read(std::string_view(text).substr(cut), inputs));
        // Only finish can tell that no name was left open, since read has to accept a piece that
        // ends inside one.
        ASSERT_TRUE(reader.finish()) << cut;
        ASSERT_EQ(inputs.size(), 6u) << cut;
        // The inputs are a, b, Enter, c, the click and Alt-B, so the click stands at index 4
        // wherever the cut falls.
        EXPECT_EQ(inputs[4].action, Action::Click) << cut;
    }
    host::ScriptReader reader;
    std::vector<Input> inputs;
    EXPECT_TRUE(reader.read("xyz", inputs));
    EXPECT_FALSE(reader.read("<Nope>", inputs));
    // The '<' is the first character of the second piece but the fourth of the whole text.
    EXPECT_EQ(reader.error().position, 4u);
}

// A name longer than any is said to be too long when its '>' comes, and
// unclosed only when none does, in whatever pieces it is read.
TEST(KeyScript, ANameTooLongIsSaidSoAndOneNeverClosedIsSaidUnclosed) {
    // One character over the limit is the shortest name that must be called too long.
    const std::string long_name = std::string(host::kLongestKeyName + 1, 'x');
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"a<" + long_name + ">b", "key name too long"},
        {"a<" + long_name + long_name + ">", "key name too long"},
        {"a<" + long_name, "no closing '>'"},
        {"a<Enter", "no closing '>'"},
    };
    for (const Case& c : cases) {
        // Each text is read whole and then seven bytes at a time, so a long name is spread over
        // several pieces and its length has to be carried along.
        for (std::size_t piece : {c.text.size(), std::size_t{7}}) {
            host::ScriptReader reader;
            std::vector<Input> inputs;
            bool ok = true;
            // Reading stops at the first refusal, and substr shortens the last piece to what is
            // left.
            for (std::size_t at = 0; ok && at < c.text.size(); at += piece)
                ok = reader.read(std::string_view(c.text).substr(at, piece), inputs);
            // The fault may show in a read or only at the end: an unclosed name is known as such
            // once no more text can come. After a failed read, finish is not called, so the error
            // looked at below is the one from that read.
            EXPECT_FALSE(ok && reader.finish()) << c.says;
            EXPECT_EQ(reader.error().position, 2u) << c.says;
            EXPECT_NE(reader.error().message.find(c.says), std::string::npos) << reader.error().message;
        }
    }
}

// A file action names a file as the disk spells it: any bytes, escaped where
// a key script needs it, read back as the same name in the same case; the
// action's word is read in any case. A drop of the largest picture file
// reads back whole.
TEST(KeyScript, FileActionsNameTheirFilesExactlyAndReadBackAsWritten) {
    // For a rename or a duplicate, second is the new name; for a drop it is the file's content,
    // and a delete leaves it empty.
    struct Case {
        Action action;
        std::string name, second;
        const char* text;
    };
    // A '-' inside a name is written %2D, as a bare one parts the fields, and '%', '<', '>',
    // blanks, control and high bytes are escaped likewise. The content of a drop is plain pairs of
    // digits without '%': the bytes 0, 1 and 255 become 0001FF. An empty file still keeps its
    // dash, as in <DropFile-EMPTY.GRA->.
    const Case cases[] = {
        {Action::DeleteFile, "ship.gra", "", "<DeleteFile-ship.gra>"},
        {Action::DeleteFile, "A-B%C <d>.GRA", "", "<DeleteFile-A%2DB%25C%20%3Cd%3E.GRA>"},
        {Action::RenameFile, "SHIP.GRA", "\xC3\xA9t\xC3\xA9.GRA", "<RenameFile-SHIP.GRA-%C3%A9t%C3%A9.GRA>"},
        {Action::DuplicateFile, "x.GRA", "x\ty.GRA", "<DuplicateFile-x.GRA-x%09y.GRA>"},
        {Action::DropFile, "RED.GRA", std::string("\0\x01\xFF", 3), "<DropFile-RED.GRA-0001FF>"},
        {Action::DropFile, "EMPTY.GRA", "", "<DropFile-EMPTY.GRA->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::action_text(host::desk::file_input(c.action, c.name, c.second)), c.text);
        std::string lowered = c.text;
        // Only the action's word is lowered, from after the '<' up to the first '-'. The file name
        // behind it must keep its case, or it would name another file.
        for (std::size_t k = 1; k < lowered.size() && lowered[k] != '-'; ++k)
            lowered[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[k])));
        for (const std::string& text : {std::string(c.text), lowered}) {
            std::vector<Input> inputs;
            KeyScriptError e;
            ASSERT_TRUE(host::parse_script_inputs(text, inputs, e)) << text << ": " << e.message;
            ASSERT_EQ(inputs.size(), 1u);
            EXPECT_EQ(inputs[0].action, c.action);
            EXPECT_EQ(inputs[0].file_name(), c.name);
            EXPECT_EQ(inputs[0].second(), c.second);
        }
    }
    // In the script each of these bytes takes two digits, so the action is more than twice as long
    // as the file. It shows that the limit on the length of key names does not cut off a drop.
    std::string largest(host::help::kMaxPictureFileBytes, '\x5A');
    std::string text = host::action_text(host::desk::file_input(Action::DropFile, std::string(255, 'n'), largest));
    std::vector<Input> inputs;
    KeyScriptError e;
    ASSERT_TRUE(host::parse_script_inputs(text, inputs, e)) << e.message;
    // There is no check of the count before this, so at is used: it throws if the list is empty,
    // where [] would read past its end.
    EXPECT_EQ(inputs.at(0).second(), largest);
}

// Names are checked after their escapes are undone, so %2F is refused as a '/' and %00 as a NUL. A
// bare '-' makes a further field, which is why <DeleteFile-a-b> has one too many, and the content
// of a drop needs an even number of digits, so 012 fails.
TEST(KeyScript, BadFileActionsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"<DeleteFile>", "-NAME"},
        {"<DeleteFile-a-b>", "-NAME"},
        {"<RenameFile-a.GRA>", "-NAME-NEW"},
        {"<DuplicateFile-a.GRA-b.GRA-c.GRA>", "-NAME-NEW"},
        {"<DeleteFile-%4>", "two hexadecimal digits"},
        {"<DeleteFile-%zz.GRA>", "two hexadecimal digits"},
        {"<DeleteFile-..>", "not a file's name"},
        {"<RenameFile-a.GRA-sub%2Fb.GRA>", "no '/'"},
        {"<DeleteFile-a%00.GRA>", "no NUL"},
        {"<DropFile-a.GRA-0G>", "-NAME-BYTES"},
        {"<DropFile-a.GRA-012>", "-NAME-BYTES"},
    };
    for (const Case& c : cases) {
        std::vector<Input> inputs;
        KeyScriptError e;
        EXPECT_FALSE(host::parse_script_inputs(c.text, inputs, e)) << c.text;
        // Every text begins with its action, so the fault is placed at the '<' even when the bad
        // part lies further in.
        EXPECT_EQ(e.position, 1u) << c.text;
        EXPECT_NE(e.message.find(c.mentions), std::string::npos) << c.text << ": " << e.message;
    }
}

// The window journals a drag through every cell the pointer was on: the
// longest it writes reads back as that stroke, and one cell more is refused.
TEST(KeyScript, ReadsEveryDragTheWindowWrites) {
    // Each cell has two digits in both numbers, the first from 10 to 16 and the second from 14 to
    // 16: k = 0 gives {10, 16}, k = 1 {16, 15} and k = 2 {12, 14}. Every cell therefore takes six
    // characters, such as -16-15, and the text is as long as one of that many cells can be.
    std::vector<host::desk::Cell> cells;
    for (std::size_t k = 0; k < host::kMostDragCells; ++k)
        cells.push_back({k % 2 ? 16 : 10 + static_cast<int>(k % 7), 16 - static_cast<int>(k % 3)});
    for (std::size_t count : {std::size_t{14}, std::size_t{16}, host::kMostDragCells}) {
        std::vector<host::desk::Cell> some(cells.begin(), cells.begin() + static_cast<long>(count));
        std::string text = host::drag_path_text(some);
        std::vector<Input> inputs;
        KeyScriptError e;
        ASSERT_TRUE(host::parse_script_inputs(text, inputs, e)) << count << " cells: " << e.message;
        // For 14 cells this is 15 inputs: the start, 13 moves and the end.
        ASSERT_EQ(inputs.size(), count + 1) << "a start, a move to each further cell, an end";
        EXPECT_EQ(inputs.front().action, Action::DragStart);
        // The start is at index 0 and the moves follow from 1, so the move to the last cell is at
        // count - 1, just before the end.
        EXPECT_TRUE(inputs[count - 1].to == some.back());
        EXPECT_EQ(inputs.back().action, Action::DragEnd);
    }
    // These cells take only four characters each, so this text is shorter than the longest one
    // accepted above. What is refused is the number of cells and not the length.
    std::vector<host::desk::Cell> too_many(host::kMostDragCells + 1, host::desk::Cell{1, 2});
    std::vector<Input> inputs;
    KeyScriptError e;
    // drag_path_text writes the path in spite of its size; the limit is enforced by the reader.
    EXPECT_FALSE(host::parse_script_inputs(host::drag_path_text(too_many), inputs, e));
    EXPECT_NE(e.message.find("more than 1024 cells"), std::string::npos) << e.message;
}

}  // namespace

namespace {

// The help text, the table of tools and the key lookup are checked against one another, so a
// binding added to the table must appear in the help and be found by its key.
TEST(CommandLine, HelpListsEveryToolBinding) {
    std::string help = host::usage_text();
    for (const host::desk::ToolEntry& b : host::desk::tool_table()) {
        std::string keys(host::tool_key_text(b.tool));
        // The blanks around the key make it match as an entry of its own and not as part of a
        // longer word.
        EXPECT_NE(help.find("  " + keys + " "), std::string::npos) << keys;
        EXPECT_NE(help.find(b.does), std::string::npos) << keys;
        EXPECT_EQ(host::tool_key_for(b.key, b.shift), b.tool) << keys;
        // With Shift turned round, the lookup may find another tool or none, but not this one.
        EXPECT_NE(host::tool_key_for(b.key, !b.shift), b.tool) << keys << ": Shift makes another binding";
    }
    EXPECT_EQ(host::tool_key_for("l", false), host::desk::Tool::Line) << "letters in either case";
    // Eleven keys, each with and without Shift, must find no tool. Binding a tool to one of them
    // fails here even when the table and the help agree.
    for (const char* free_key : {"Z", "Y", "H", "I", "J", "M", "N", "T", "W", "Q", "Home"})
        for (bool shift : {false, true})
            EXPECT_FALSE(host::tool_key_for(free_key, shift)) << free_key << " is left to undo, the PC or the browser";
}

}  // namespace
