// The session journal: keys written as a key script that reads back as the
// same keys, its folder, and the last journals kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/desk/savestate.h"
#include "host/journal.h"
#include "host/keyscript.h"
#include "host/script_actions.h"
#include "host/script_reader.h"
#include "support/machine.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using platform::keyboard::Key;

// A file that cannot be opened gives an empty string, so the caller's comparison fails with the
// expected text in view. Binary mode leaves the line ends as they were written.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What READKEY gives for a key: its character code, or 0 and its scan code.
bool reads_the_same(const Key& a, const Key& b) {
    // One break key settles the answer, and the character and scan codes of the two keys are then
    // not looked at.
    if (a.brk || b.brk) return a.brk == b.brk;
    return a.ch == b.ch && (a.ch != 0 || a.scan == b.scan);
}

// The list holds Ctrl-Break, 256 scan codes with character 0 and 255 characters: 512 keys, each
// tried alone and then all in one script.
TEST(KeyScriptText, EveryKeyReadsBackAsTheSameKey) {
    std::vector<Key> all = {{0, 0, true}};
    for (int code = 0; code < 256; ++code) {
        all.push_back({0, static_cast<uint8_t>(code)});
        // Character 0 is left out because a key with character 0 is told by its scan code, and the
        // line above has those.
        if (code != 0) all.push_back(host::key_for_char(static_cast<unsigned char>(code)));
    }
    std::string script;
    for (const Key& k : all) {
        std::string text = host::key_script_text(k);
        std::vector<Key> back;
        host::KeyScriptError e;
        ASSERT_TRUE(host::parse_key_script(text, back, e)) << text << ": " << e.message;
        ASSERT_EQ(back.size(), 1u) << text;
        EXPECT_TRUE(reads_the_same(back[0], k)) << text << " for " << int(k.ch) << "/" << int(k.scan);
        script += text;
    }
    // Only the count is compared here, since each key was checked alone above. A text that ran
    // into its neighbour, such as a bare < swallowing what follows, would make it differ from 512.
    std::vector<Key> back;
    host::KeyScriptError e;
    ASSERT_TRUE(host::parse_key_script(script, back, e)) << e.message;
    ASSERT_EQ(back.size(), all.size()) << "written one after another, they stay apart";
}

// The round trip above would accept any spelling that reads back, so this table pins the exact
// text. Character 13 has a name but 10 falls back to its hex code, and > stands bare because only
// < opens a name.
TEST(KeyScriptText, UsesTheNamesOfTheDocumentation) {
    struct Case {
        Key key;
        const char* text;
    } cases[] = {
        {{0, 0x10}, "<Alt-Q>"},     {{0, 0x2C}, "<Alt-Z>"},    {{13, 0x1C}, "<Enter>"},  {{'<', 0x33}, "<lt>"},
        {{0, 0x3B}, "<F1>"},        {{0, 0x44}, "<F10>"},      {{0, 0x54}, "<Shift-F1>"}, {{0, 0x5D}, "<Shift-F10>"},
        {{0, 0x3A}, "<Ext-3A>"},    {{0, 0xF4}, "<Ext-F4>"},   {{10, 0x1C}, "<Chr-0A>"}, {{0xFF, 0}, "<Chr-FF>"},
        {{'a', 0x1E}, "a"},         {{' ', 0x39}, " "},        {{0, 0x48}, "<Up>"},      {{0, 0, true}, "<Ctrl-Break>"},
        {{27, 0x01}, "<Esc>"},      {{8, 0x0E}, "<Backspace>"}, {{'>', 0x34}, ">"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::key_script_text(c.key), c.text);
}

// The capture reads what the run left behind, so it must come second. The comparisons below need
// every run to begin from the same state, because C++ does not fix which side of == is evaluated
// first.
host::desk::StateImage state_after(const std::string& keys) {
    testing_support::run_keys(keys);
    host::desk::StateImage image;
    host::desk::capture_state(image);
    return image;
}

// A drag the window followed round corners is journalled as the cells it
// passed, and replays as one stroke: the same paint, one undo step.
TEST(DragPath, PaintsWhatItsStraightPartsPaintAndIsOneUndoStep) {
    // The cells are written as one flat row of numbers, so three cells give six.
    EXPECT_EQ(host::drag_path_text({{1, 1}, {3, 1}, {3, 3}}), "<Drag-1-1-3-1-3-3>");
    EXPECT_EQ(host::drag_path_text({{2, 5}, {9, 5}}), "<Drag-2-5-9-5>");
    // The two separate strokes share the corner cell 3,1, which the single path names once.
    EXPECT_TRUE(state_after("<Drag-1-1-3-1-3-3>") == state_after("<Drag-1-1-3-1><Drag-3-1-3-3>"));
    EXPECT_TRUE(state_after("<Drag-1-1-3-1-3-3-16-16>") == state_after("<Drag-1-1-3-1><Drag-3-1-3-3><Drag-3-3-16-16>"));
    // Both sides begin with the same 4, so they are equal only if one undo takes back both legs.
    EXPECT_TRUE(state_after("4<Drag-1-1-3-1-3-3><Undo>") == state_after("4"));
    // Here one undo takes back the second leg and the first stays. It also shows that the
    // comparison can tell two states apart.
    EXPECT_FALSE(state_after("4<Drag-1-1-3-1><Drag-3-1-3-3><Undo>") == state_after("4")) << "two drags, two steps";
    std::vector<host::desk::Input> inputs;
    host::KeyScriptError e;
    EXPECT_FALSE(host::parse_key_script("<Drag-1-1-3-1-3>", inputs, e)) << "a cell needs both numbers";
    // The longer path above ends at 16-16 and is accepted, so 17 is just past the range.
    EXPECT_FALSE(host::parse_key_script("<Drag-1-1-3-1-3-17>", inputs, e));
}

class JournalTest : public ::testing::Test {
protected:
    testing_support::TempDir dir_;
    // Built from dir_, which must therefore be declared first. Nothing creates this folder for the
    // tests: start has to make both levels itself.
    fs::path folder_ = fs::path(dir_.path()) / "state" / "mosaiko";
};

TEST_F(JournalTest, HoldsEachKeyAsSoonAsItIsRecorded) {
    host::Journal journal;
    std::string why;
    ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
    EXPECT_EQ(fs::path(journal.path()).parent_path(), folder_);
    journal.record({0, 0x4D});
    // The journal is still open here, so the key must have reached the file and not be waiting in
    // a buffer.
    EXPECT_EQ(read_text(journal.path()), "<Right>") << "written before the next key comes";
    journal.record({'5', 0x06});
    // Script text goes in as given, between the keys around it, while a typed < is written as
    // <lt>.
    journal.record_script("<Click-3-4>");
    journal.record({'<', 0x33});
    journal.record({0, 0x13});
    EXPECT_EQ(read_text(journal.path()), "<Right>5<Click-3-4><lt><Alt-R>");
    EXPECT_EQ(journal.take_failure(), "");
}

TEST_F(JournalTest, KeepsTheLastTwentyAndNothingElseGoes) {
    fs::create_directories(folder_);
    // The names run from 20200100-00000 to 20200102-00004, so sorting by name is sorting by age.
    for (int i = 0; i < 25; ++i) std::ofstream(folder_ / ("session-2020010" + std::to_string(i / 10) + "-0000" +
                                                         std::to_string(i % 10) + "-1.keys"));
    std::ofstream(folder_ / "notes.txt") << "mine";
    host::Journal journal;
    std::string why;
    ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Twenty-five old journals and the new one make 26, so files 0 to 5 go and number 6 is the
    // oldest left. The extra one is notes.txt, which is neither counted nor removed.
    ASSERT_EQ(names.size(), host::kJournalsKept + 1);
    EXPECT_EQ(names.front(), "notes.txt");
    EXPECT_EQ(names[1], "session-20200100-00006-1.keys") << "the six oldest went";
    EXPECT_EQ(fs::path(journal.path()).filename(), names.back()) << "the new one sorts last";
}

TEST_F(JournalTest, AFolderThatCannotBeMadeIsSaid) {
    // A plain file takes the name of the parent folder, so no folder can be made below it whatever
    // the user's rights.
    dir_.write("state", {1});
    host::Journal journal;
    std::string why;
    EXPECT_FALSE(journal.start(folder_.string(), why));
    EXPECT_NE(why.find(folder_.string()), std::string::npos) << why;
    journal.record({'5', 0x06});  // a journal never started takes keys and keeps none
    EXPECT_EQ(journal.take_failure(), "");
}

TEST(JournalFolder, FollowsTheStateHomeElseTheHomeFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // Copied because the setenv calls below may change the text that getenv pointed to.
    std::string saved_state = state ? state : "", saved_home = home ? home : "";
    ::setenv("XDG_STATE_HOME", "/s", 1);
    ::setenv("HOME", "/h", 1);
    EXPECT_EQ(host::journal_folder(), "/s/mosaiko");
    ::setenv("XDG_STATE_HOME", "relative", 1);  // the base directory rules ignore a relative one
    EXPECT_EQ(host::journal_folder(), "/h/.local/state/mosaiko");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(host::journal_folder(), "/h/.local/state/mosaiko");
    ::unsetenv("HOME");
    // With neither variable set the answer is empty, not a path relative to the working folder.
    EXPECT_EQ(host::journal_folder(), "");
    // The old pointer only tells whether the variable was set; the text comes from the copy. A
    // variable that was unset before stays unset, as the test left it.
    if (state) ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    if (home) ::setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
