// The session journal: keys written as a key script that reads back as the
// same keys, its folder, and the last journals kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/picture.h"
#include "host/desk/runner.h"
#include "host/desk/savestate.h"
#include "host/desktop/journal.h"
#include "host/desktop/session_picture.h"
#include "host/keyboard/pc_keys.h"
#include "host/script/keyscript.h"
#include "host/script/script_actions.h"
#include "host/script/script_reader.h"
#include "platform/display.h"
#include "support/machine.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using platform::keyboard::Key;

// The bytes are taken as they are, with no newline translation. A file that can't be opened gives
// an empty string, so a missing journal and an empty one look the same here.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What READKEY gives for a key: its character code, or 0 and its scan code.
bool reads_the_same(const Key& a, const Key& b) {
    // Once either key is a break, its character and scan code no longer count.
    if (a.brk || b.brk) return a.brk == b.brk;
    // Two keys with the same non-zero character are equal even when their scan codes differ, since
    // a script that says "a" has no place for a scan code. Only with character 0 does the scan
    // code decide.
    return a.ch == b.ch && (a.ch != 0 || a.scan == b.scan);
}

// Each key is written and read back on its own first, then the texts of all of them are joined and
// read as one script. The second pass catches a text that is right alone but runs into its
// neighbour.
TEST(KeyScriptText, EveryKeyReadsBackAsTheSameKey) {
    // The list starts with the break key, then takes 256 keys with character 0 and a scan code,
    // and 255 keys with a character: 512 in all.
    std::vector<Key> all = {{0, 0, true}};
    for (int code = 0; code < 256; ++code) {
        all.push_back({0, static_cast<uint8_t>(code)});
        // Character 0 is left out because it marks a key that is told by its scan code, and those
        // are added on the line before.
        if (code != 0) all.push_back(host::pc_keys::key_for_char(static_cast<unsigned char>(code)));
    }
    std::string script;
    for (const Key& k : all) {
        std::string text = host::key_script_text(k);
        std::vector<Key> back;
        host::KeyScriptError e;
        ASSERT_TRUE(host::parse_script_keys(text, back, e)) << text << ": " << e.message;
        ASSERT_EQ(back.size(), 1u) << text;
        EXPECT_TRUE(reads_the_same(back[0], k)) << text << " for " << int(k.ch) << "/" << int(k.scan);
        script += text;
    }
    std::vector<Key> back;
    host::KeyScriptError e;
    ASSERT_TRUE(host::parse_script_keys(script, back, e)) << e.message;
    ASSERT_EQ(back.size(), all.size()) << "written one after another, they stay apart";
}

// The exact spelling is fixed here, where the round trip above would accept any text that reads
// back. Codes without a name are two upper-case hex digits, after Ext- for a scan code and Chr-
// for a character. "<" needs a name because it opens one, while ">" stands for itself.
TEST(KeyScriptText, UsesTheNamesOfTheDocumentation) {
    struct Case {
        Key key;
        const char* text;
    } cases[] = {
        {{0, 0x10}, "<Alt-Q>"},  {{0, 0x2C}, "<Alt-Z>"},     {{13, 0x1C}, "<Enter>"},   {{'<', 0x33}, "<lt>"},
        {{0, 0x3B}, "<F1>"},     {{0, 0x44}, "<F10>"},       {{0, 0x54}, "<Shift-F1>"}, {{0, 0x5D}, "<Shift-F10>"},
        {{0, 0x3A}, "<Ext-3A>"}, {{0, 0xF4}, "<Ext-F4>"},    {{10, 0x1C}, "<Chr-0A>"},  {{0xFF, 0}, "<Chr-FF>"},
        {{'a', 0x1E}, "a"},      {{' ', 0x39}, " "},         {{0, 0x48}, "<Up>"},       {{0, 0, true}, "<Ctrl-Break>"},
        {{27, 0x01}, "<Esc>"},   {{8, 0x0E}, "<Backspace>"}, {{'>', 0x34}, ">"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::key_script_text(c.key), c.text);
}

// Runs the keys to their end and captures the machine as the run left it, so that two scripts can
// be compared by their whole outcome. The run's status isn't looked at.
host::desk::StateImage state_after(const std::string& keys) {
    testing_support::run_keys(keys);
    host::desk::StateImage image;
    host::desk::capture_state(image);
    return image;
}

// A drag the window followed round corners is journalled as the cells it
// passed, and replays as one stroke: the same paint, one undo step.
TEST(DragPath, PaintsWhatItsStraightPartsPaintAndIsOneUndoStep) {
    // The numbers are the corners in order, column and row of each: three corners give six
    // numbers, two give the plain drag of four.
    EXPECT_EQ(host::drag_path_text({{1, 1}, {3, 1}, {3, 3}}), "<Drag-1-1-3-1-3-3>");
    EXPECT_EQ(host::drag_path_text({{2, 5}, {9, 5}}), "<Drag-2-5-9-5>");
    EXPECT_TRUE(state_after("<Drag-1-1-3-1-3-3>") == state_after("<Drag-1-1-3-1><Drag-3-1-3-3>"));
    EXPECT_TRUE(state_after("<Drag-1-1-3-1-3-3-16-16>") == state_after("<Drag-1-1-3-1><Drag-3-1-3-3><Drag-3-3-16-16>"));
    // The leading 4 is in both scripts, so whatever that key changes is equal on both sides and
    // only the stroke has to be undone.
    EXPECT_TRUE(state_after("4<Drag-1-1-3-1-3-3><Undo>") == state_after("4"));
    // One undo takes back only the second drag, so the paint of the first must still make the
    // states differ.
    EXPECT_FALSE(state_after("4<Drag-1-1-3-1><Drag-3-1-3-3><Undo>") == state_after("4")) << "two drags, two steps";
    std::vector<host::desk::Input> inputs;
    host::KeyScriptError e;
    EXPECT_FALSE(host::parse_script_inputs("<Drag-1-1-3-1-3>", inputs, e)) << "a cell needs both numbers";
    // Cells run to 16, as the drag to 16-16 above shows, so 17 is off the picture.
    EXPECT_FALSE(host::parse_script_inputs("<Drag-1-1-3-1-3-17>", inputs, e));
}

// Gives each test a state folder of its own that doesn't exist yet, so starting a journal has to
// make both of its levels.
class JournalTest : public ::testing::Test {
protected:
    // Must stay declared before folder_, whose initialiser asks it for its path.
    testing_support::TempDir dir_;
    fs::path folder_ = fs::path(dir_.path()) / "state" / "mosaiko";
};

// The file is read while the journal is still open, so text held back in a buffer until the end of
// the session would fail the test. Keys are turned into script text on the way in, and text given
// to record_script goes in as it stands.
TEST_F(JournalTest, HoldsEachKeyAsSoonAsItIsRecorded) {
    host::Journal journal;
    std::string why;
    ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
    EXPECT_EQ(fs::path(journal.path()).parent_path(), folder_);
    journal.record({0, 0x4D});
    EXPECT_EQ(read_text(journal.path()), "<Right>") << "written before the next key comes";
    journal.record({'5', 0x06});
    journal.record_script("<Click-3-4>");
    journal.record({'<', 0x33});
    journal.record({0, 0x13});
    EXPECT_EQ(read_text(journal.path()), "<Right>5<Click-3-4><lt><Alt-R>");
    EXPECT_EQ(journal.take_failure(), "");
}

// Ended sessions' journals, written `age` seconds ago (negative: ahead of
// the clock, as after the clock was put back).
void write_ended(const fs::path& folder, const std::string& name, int age) {
    // No Journal object ever holds these files, and that is what makes them count as ended. The
    // picture's content is only a filler, since the tests that use it ask no more than whether the
    // file exists.
    fs::create_directories(folder);
    std::ofstream(folder / name) << "5";
    std::ofstream(fs::path(host::picture_path_of((folder / name).string()))) << "picture";
    // Set last, because writing the file would move its time to now again. The stream above is a
    // temporary, so it is closed by the end of its own statement.
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Journal 100 was written 100 seconds ago and journal 124 was written 124 seconds ago, so the
// highest names are the oldest. Pruning by name would keep the wrong end of the list.
TEST_F(JournalTest, KeepsTheTwentyEndedLastWrittenWithTheirPicturesAndNothingElseGoes) {
    // Names that sort the other way round from their times.
    for (int i = 0; i < 25; ++i) write_ended(folder_, "session-2020-" + std::to_string(100 + i) + ".keys", 100 + i);
    std::ofstream(folder_ / "notes.txt") << "mine";
    host::Journal journal;
    std::string why;
    ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
    std::vector<std::string> names = names_in(folder_);
    // With twenty kept this is 2 * 20 + 2 = 42 names. The new journal adds only one, as it has no
    // picture yet.
    ASSERT_EQ(names.size(), 2 * host::kJournalsKept + 2)
        << "twenty journals and their pictures, the notes, the new one";
    // The notes sort before every name that starts with "session-", so they are first if they are
    // still there.
    EXPECT_EQ(names.front(), "notes.txt");
    for (int i = 20; i < 25; ++i)
        EXPECT_FALSE(fs::exists(folder_ / ("session-2020-" + std::to_string(100 + i) + ".keys")))
            << "the five oldest went";
    EXPECT_FALSE(fs::exists(folder_ / "session-2020-124.picture")) << "a journal's picture goes with it";
    EXPECT_TRUE(fs::exists(folder_ / "session-2020-100.keys"));
    EXPECT_TRUE(fs::exists(folder_ / "session-2020-119.picture"));
    EXPECT_TRUE(fs::exists(journal.path()));
    std::string own = fs::path(journal.path()).filename().string();
    // The name is "session-" (8 characters), a date of 8, a T, a time of 6 and a Z, which puts the
    // Z at 8 + 8 + 1 + 6 = 23. The process number follows it.
    EXPECT_TRUE(own.starts_with("session-") && own.find("Z-" + std::to_string(::getpid())) == 23) << own;
}

// Twenty-one sessions that start and end while one runs, with newer
// journals, or with names and times from a clock that was ahead.
TEST_F(JournalTest, NeverRemovesTheJournalOfARunningSession) {
    host::Journal running;
    std::string why;
    ASSERT_TRUE(running.start(folder_.string(), why)) << why;
    running.record_script("5");
    // Dated back a year after its last write, the running journal is by far the oldest, so age
    // alone would make it the first to be removed. Only its being in use can save it.
    fs::last_write_time(running.path(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    // The question is asked in the same process that runs the session, and the answer must be yes
    // there too.
    EXPECT_TRUE(host::journal_in_use(running.path()));
    for (int i = 0; i < 21; ++i)
        write_ended(folder_, "session-29990101-00000" + std::to_string(i) + "-1.keys", -100 - i);
    // Each of these sessions ends when its journal goes out of scope at the foot of the loop, and
    // is then an ended one for the next to prune.
    for (int i = 0; i < 21; ++i) {
        host::Journal other;
        ASSERT_TRUE(other.start(folder_.string(), why)) << why;
        // By its time it is older than the 21 dated ahead of the clock, so a prune that counted
        // the starting session's own journal would take it.
        EXPECT_TRUE(fs::exists(other.path())) << "its own journal, however the others are named or dated";
    }
    EXPECT_EQ(read_text(running.path()), "5");
    std::size_t journals = 0;
    // Pictures lie in the same folder, so only names that end in .keys are counted; each match
    // adds one.
    for (const std::string& name : names_in(folder_)) journals += name.ends_with(".keys");
    // With twenty kept this is 22. Pruning happens when a session starts, so the last to start is
    // still there on top of the twenty after it has ended.
    EXPECT_EQ(journals, host::kJournalsKept + 2) << "the running one, twenty ended, and the last to start, now ended";
}
// The pruning of a session that starts tests every other journal; one that
// is being tested at the moment its own session locks it never stops the
// lock. The test here is held open from before the lock until after it.
TEST_F(JournalTest, ATestOfAJournalUnderWayNeverStopsItsSessionLockingIt) {
    host::Journal starting;
    // The first promise says that the test of the journal is under way, the second lets it finish.
    // Together they hold the test open across the moment of locking without any sleeping.
    std::promise<void> testing, tested;
    std::shared_future<void> release = tested.get_future().share();
    std::thread tester;
    // Starts as true, so the check at the end passes only if the test really ran and found the
    // journal free.
    bool busy_then = true;
    std::vector<std::string> made;
    // The hook runs after the journal is made and before it is locked, on the thread that calls
    // start().
    starting.before_locking([&](const std::string& path) {
        made.push_back(path);
        // A second call would mean that start() gave up its first journal and made another. It is
        // only noted in made, since a thread is already running and a promise gives out its future
        // only once.
        if (tester.joinable()) return;
        // The path is captured by value because the thread goes on using it after the hook has
        // returned.
        tester = std::thread([&, path] {
            busy_then = host::journal_in_use(path, [&] {
                testing.set_value();
                release.wait();
            });
        });
        // Holds start() back until the tester is inside its test, so the lock is certain to be
        // tried while the test is open.
        testing.get_future().wait();
    });
    std::string why;
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
    // which ends the whole program.
    EXPECT_TRUE(starting.start(folder_.string(), why)) << why;
    // Released only after start() has returned, so the lock was taken with the test still open.
    // The join after it also makes busy_then ready to be read here.
    tested.set_value();
    tester.join();
    EXPECT_FALSE(busy_then) << "tested before its lock was taken";
    EXPECT_EQ(made, std::vector<std::string>{starting.path()}) << "locked the journal it made first";
    EXPECT_TRUE(host::journal_in_use(starting.path()));
    starting.record_script("5");
    EXPECT_EQ(read_text(starting.path()), "5");
}

// A session that prunes while another has made its journal and not yet
// locked it takes that journal for an ended one; the other then makes a
// new one, and keeps it.
TEST_F(JournalTest, AJournalPrunedBeforeItsLockIsMadeAgain) {
    // All 21 are dated ahead of the clock, so a journal made now is the oldest in the folder.
    for (int i = 0; i < 21; ++i)
        write_ended(folder_, "session-29990101-00000" + std::to_string(i) + "-1.keys", -100 - i);
    host::Journal starting;
    std::vector<std::string> made;
    starting.before_locking([&](const std::string& path) {
        made.push_back(path);
        // The second call comes for the replacement, which must be left alone to be locked.
        if (made.size() > 1) return;
        // A whole other session starts inside the hook, at the moment when the first journal
        // exists without a lock. It finds 22 journals that seem ended, keeps twenty and so removes
        // this one, the oldest.
        host::Journal pruning;
        std::string why;
        ASSERT_TRUE(pruning.start(folder_.string(), why)) << why;
        EXPECT_FALSE(fs::exists(path)) << "the oldest of the ended ones, as it seems";
    });
    std::string why;
    ASSERT_TRUE(starting.start(folder_.string(), why)) << why;
    // One path for the journal that was pruned and one for its replacement; the session must have
    // gone on with the second.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(starting.path(), made[1]);
    EXPECT_TRUE(host::journal_in_use(starting.path()));
    starting.record_script("5");
    EXPECT_EQ(read_text(starting.path()), "5");
}

TEST_F(JournalTest, AFolderThatCannotBeMadeIsSaid) {
    // A plain file takes the name of the parent folder, so the folder below it can't be made.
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
    // Copied at once, because the setenv and unsetenv calls below may change or free the storage
    // that the getenv pointers lead to.
    std::string saved_state = state ? state : "", saved_home = home ? home : "";
    ::setenv("XDG_STATE_HOME", "/s", 1);
    ::setenv("HOME", "/h", 1);
    EXPECT_EQ(host::journal_folder(), "/s/mosaiko");
    ::setenv("XDG_STATE_HOME", "relative", 1);  // the base directory rules ignore a relative one
    EXPECT_EQ(host::journal_folder(), "/h/.local/state/mosaiko");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(host::journal_folder(), "/h/.local/state/mosaiko");
    ::unsetenv("HOME");
    // With neither variable set there is no place for a journal, and the empty string says so.
    EXPECT_EQ(host::journal_folder(), "");
    // The old pointer serves only to tell whether the variable was set; the value comes from the
    // copy. Where it wasn't set nothing is needed, as both variables are unset by now.
    if (state) ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    if (home) ::setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

class JournalFaultTest : public ::testing::Test {
protected:
    testing_support::TempDir dir_;
    fs::path folder_ = fs::path(dir_.path()) / "state";
};

// A full disk in the middle of a key: the journal holds the inputs before
// it, whole, reads as a key script and takes nothing after.
TEST_F(JournalFaultTest, AWriteThatFailsCutsTheJournalBackToItsLastWholeInput) {
    // "<Right>" is 7 bytes and "<Drag-1-1-2-2>" is 14. Room for 10 takes the key and 3 bytes of
    // the drag, which must go again. Room for 24 takes both (21) and 3 bytes of the third input,
    // so the first two stay. Room for 3 can't hold even the first, and 7 ends exactly between two
    // inputs.
    struct Case {
        long room;  // bytes the device takes
        const char* left;
    } cases[] = {{10, "<Right>"}, {7, "<Right>"},  {8, "<Right>"},
                 {3, ""},         {17, "<Right>"}, {24, "<Right><Drag-1-1-2-2>"}};
    for (const Case& c : cases) {
        host::Journal journal;
        std::string why;
        ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
        journal.fail_writes_after(c.room);
        journal.record({0, 0x4D});
        journal.record_script("<Drag-1-1-2-2>");
        journal.record({0, 0x4D});
        // In every case the failure has come by now. This single byte might fit in the room that
        // the cut left, and must still not be written, or the journal would have a gap in its
        // middle.
        journal.record({'5', 0x06});
        std::string text = read_text(journal.path());
        EXPECT_EQ(text, c.left) << c.room;
        std::vector<host::desk::Input> inputs;
        host::KeyScriptError e;
        // The empty text left by a room of 3 has to parse as well.
        EXPECT_TRUE(host::parse_script_inputs(text, inputs, e)) << c.room << ": " << text << ": " << e.message;
        std::string failure = journal.take_failure();
        EXPECT_NE(failure.find("the journal stopped: No space left on device"), std::string::npos) << failure;
        // Taking the failure clears it, so a caller that asks after every key tells the user once.
        EXPECT_EQ(journal.take_failure(), "") << "said once";
    }
}

TEST_F(JournalFaultTest, ThePictureIsReplacedWholeAndAFailureIsSaidOnce) {
    host::Journal journal;
    std::string why;
    ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
    const std::string picture = host::picture_path_of(journal.path());
    // The picture's ending takes the place of .keys and isn't added after it.
    EXPECT_TRUE(picture.ends_with(".picture") && !picture.ends_with(".keys.picture")) << picture;
    // The contents are no real picture. Two different fill bytes are enough to show which of the
    // two the file holds, and that no part of the other is left.
    const std::vector<uint8_t> first(156, 1), second(156, 2);
    journal.keep_picture(first);
    journal.keep_picture(second);
    EXPECT_EQ(read_text(picture), std::string(156, '\2'));
    EXPECT_FALSE(fs::exists(picture + ".new")) << "the picture it replaced is gone";
    EXPECT_EQ(journal.take_failure(), "");
}

// Where the temporary file of the picture should go, something that cannot
// be written, or would be waited on.
TEST_F(JournalFaultTest, APictureThatCannotBeKeptIsSaidOnceAndTheLastOneStays) {
    // Both obstacles are put at the picture's name with .new added, where the new bytes would go
    // before they replace the old ones. Opening a FIFO to write normally waits for a reader, and
    // none ever comes here.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a directory", [](const std::string& p) { fs::create_directory(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        host::Journal journal;
        std::string why;
        ASSERT_TRUE(journal.start(folder_.string(), why)) << why;
        const std::string picture = host::picture_path_of(journal.path());
        const std::vector<uint8_t> first(156, 1), second(156, 2);
        // Kept before the obstacle is made, so there is a good picture to lose.
        journal.keep_picture(second);
        c.make(picture + ".new");
        journal.keep_picture(first);
        // The second failure in a row must add nothing: one message is taken below, and after it
        // there is none.
        journal.keep_picture(first);
        EXPECT_EQ(read_text(picture), std::string(156, '\2')) << c.what << ": the last picture kept stays";
        EXPECT_NE(journal.take_failure().find("the session's picture cannot be kept"), std::string::npos) << c.what;
        EXPECT_EQ(journal.take_failure(), "") << c.what;
    }
}

}  // namespace

namespace {

// The picture a session keeps after each command, taken as the window
// takes it: the bytes the save would write at that moment.
TEST(SessionPicture, IsWhatTheSaveWouldWriteAndLeavesTheMachineAsItWas) {
    // The same keys are run twice. The first run takes a picture at every command and the second
    // ends with a save, so the last picture taken can be compared with the file the save writes.
    testing_support::TempDir dir;
    const std::string keys = "5<Right>7<Alt-D>3a<Drag-1-3-4-3>";
    std::vector<host::desk::Input> inputs;
    host::KeyScriptError e;
    ASSERT_TRUE(host::parse_script_inputs(keys, inputs, e)) << e.message;
    host::ScriptInputs source(inputs);
    host::desk::DeskOptions options;
    options.undo = false;
    host::SessionPicture last{};
    int taken = 0;
    bool machine_kept = true;
    // The machine's state is captured on both sides of taking the picture, and one difference at
    // any command makes machine_kept false for good.
    options.at_command = [&] {
        host::desk::StateImage before, after;
        host::desk::capture_state(before);
        // A failed ASSERT leaves only this hook and not the test, and that command is then missing
        // from the count in taken.
        ASSERT_TRUE(host::capture_session_picture(last));
        host::desk::capture_state(after);
        machine_kept = machine_kept && before == after;
        ++taken;
    };
    EXPECT_EQ(host::run_on_desk(source, true, options), host::kSwitchedOffStatus);
    EXPECT_GT(taken, 4);
    EXPECT_TRUE(machine_kept) << "taking the picture leaves nothing behind";
    // Copied before the second run, which works on the same display.
    const auto palette = platform::display().palette;

    // The added keys save the picture under the name x, which becomes x.GRA.
    ASSERT_EQ(testing_support::run_keys(keys + "<Alt-R>x<Enter>"), host::kSwitchedOffStatus);
    std::vector<uint8_t> saved = dir.read("x.GRA");
    ASSERT_EQ(saved.size(), host::kGraBytes);
    // Only the length of the file is compared, because the session's picture is longer: the
    // palette registers follow at kGraBytes.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), last.begin())) << "the .GRA the save writes";
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), last.begin() + host::kGraBytes));
    // The digit "a" is hexadecimal, so register 3 holds 10.
    EXPECT_EQ(last[host::kGraBytes + 3], 10) << "register 3 as <Alt-D>3a set it";
}

// The pictures a window session keeps, read back as recover reads them: the
// first of a session that has drawn nothing is a blank start; a cell
// painted or a palette register set is not.
TEST(SessionPicture, TheFirstPictureOfASessionIsABlankStartAndADrawingIsNot) {
    // Every script starts with a cursor move, so its first picture is taken before anything is
    // painted or set. The last one shows what the rest of the keys did.
    struct Case {
        const char* keys;
        host::KeptPictureState first, last;
    } cases[] = {
        {"<Right><Left>", host::KeptPictureState::Blank, host::KeptPictureState::Blank},
        {"<Right>7<Click-3-2>", host::KeptPictureState::Blank, host::KeptPictureState::Drawn},
        {"<Right><Alt-D>3a", host::KeptPictureState::Blank, host::KeptPictureState::Drawn},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        std::vector<host::desk::Input> inputs;
        host::KeyScriptError e;
        ASSERT_TRUE(host::parse_script_inputs(c.keys, inputs, e)) << e.message;
        host::ScriptInputs source(inputs);
        host::desk::DeskOptions options;
        std::vector<host::SessionPicture> kept;
        options.at_command = [&] {
            host::SessionPicture now{};
            if (host::capture_session_picture(now)) kept.push_back(now);
        };
        EXPECT_EQ(host::run_on_desk(source, true, options), host::kSwitchedOffStatus);
        // With fewer than two, the first and the last picture would be the same one and the
        // comparison would say nothing.
        ASSERT_GE(kept.size(), 2u) << c.keys;
        dir.write("first.picture", {kept.front().begin(), kept.front().end()});
        dir.write("last.picture", {kept.back().begin(), kept.back().end()});
        EXPECT_EQ(host::read_session_picture("first.picture").state, c.first) << c.keys;
        host::KeptPicture last = host::read_session_picture("last.picture");
        EXPECT_EQ(last.state, c.last) << c.keys << ": " << last.fault;
        EXPECT_TRUE(last.bytes == kept.back()) << c.keys;
    }
    // A file that isn't there has a state of its own, apart from a blank picture.
    EXPECT_EQ(host::read_session_picture("missing.picture").state, host::KeptPictureState::None);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A session's picture of one colour, as the editor saves it, with the
// palette of a start.
std::vector<uint8_t> picture_of_colour(int colour) {
    // The editor's own writer makes the .GRA bytes, so header and layout are those of a real save.
    // The start palette is added behind them, which makes colour 0 the same as a blank start.
    host::convert::EditorMachine machine;
    host::convert::Sprite sprite;
    sprite.pixels.fill(static_cast<uint8_t>(colour));
    std::vector<uint8_t> bytes = machine.write(host::convert::Format::Gra, sprite, "");
    const platform::PaletteRegisters palette = platform::default_palette();
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    return bytes;
}

// A string carries its length, so streaming it writes zero bytes too.
std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// `mosaiko recover` over a state folder of its own: the sessions by the time
// they were last written, a free name in any case, and every refusal one
// line with its status.
class RecoverTest : public ::testing::Test {
protected:
    // The tests run the program as a separate process, which finds its sessions through this
    // variable. It looks in "mosaiko" below the folder named here, which is folder_.
    void SetUp() override {
        const char* state = std::getenv("XDG_STATE_HOME");
        if (state) saved_state_ = state;
        had_state_ = state != nullptr;
        ::setenv("XDG_STATE_HOME", (fs::path(dir_.path()) / "state").c_str(), 1);
    }
    void TearDown() override {
        // A variable that was set but empty is put back as empty, and one that wasn't set is
        // removed again; the text alone couldn't tell the two apart.
        if (had_state_) ::setenv("XDG_STATE_HOME", saved_state_.c_str(), 1);
        else ::unsetenv("XDG_STATE_HOME");
    }
    // A session that ended `age` seconds ago, with this picture file (none
    // when empty).
    fs::path session(const std::string& name, int age, const std::vector<uint8_t>& picture) {
        // Returns the picture's path even when no picture is written, so a test can put something
        // else in that place. The journal's time is set after its content, since it decides the
        // session's number: the latest written is session 1.
        fs::create_directories(folder_);
        std::ofstream(folder_ / name) << "5";
        fs::path picture_path = host::picture_path_of((folder_ / name).string());
        if (!picture.empty()) std::ofstream(picture_path, std::ios::binary) << text_of(picture);
        fs::last_write_time(folder_ / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
        return picture_path;
    }
    testing_support::TempDir dir_;
    fs::path folder_ = fs::path(dir_.path()) / "state" / "mosaiko";
    std::string saved_state_;
    bool had_state_ = false;
};

TEST_F(RecoverTest, WritesTheChosenSessionsPictureUnderAFreeName) {
    const std::vector<uint8_t> older = picture_of_colour(3), newer = picture_of_colour(5);
    session("session-20300101T000000Z-1.keys", 100, older);  // named later, written earlier
    session("session-20200101T000000Z-2.keys", 10, newer);
    // Differs from rescue01.GRA only in case and still has to count as taken, so the first free
    // name is rescue02.
    std::ofstream("RESCUE01.gra") << "a picture of the user's";
    std::string out, err;
    EXPECT_EQ(testing_support::run_binary({"recover"}, &err, &out), 0) << err;
    EXPECT_EQ(out, "session 1 recovered as rescue02.GRA\n");
    EXPECT_EQ(dir_.read("rescue02.GRA"), std::vector<uint8_t>(newer.begin(), newer.begin() + host::kGraBytes))
        << "the .GRA part alone";
    // The folder is repeated in the answer as it was given, and the number moves on to 03 because
    // 02 was written just before.
    EXPECT_EQ(testing_support::run_binary({"recover", "--session", "2", "."}, &err, &out), 0) << err;
    EXPECT_EQ(out, "session 2 recovered as ./rescue03.GRA\n");
    EXPECT_EQ(dir_.read("rescue03.GRA"), std::vector<uint8_t>(older.begin(), older.begin() + host::kGraBytes));
    EXPECT_EQ(testing_support::run_binary({"recover", "--list"}, &err, &out), 0) << err;
    EXPECT_NE(out.find("  1  "), std::string::npos);
    // The list runs from the latest written to the earliest, whatever the dates in the names say.
    EXPECT_LT(out.find("T000000Z-2.keys"), out.find("T000000Z-1.keys")) << out;
    std::string converted;
    EXPECT_EQ(testing_support::run_binary({"convert", "rescue02.GRA", "rescue02.ASC"}, &converted), 0)
        << "the converter reads what was recovered: " << converted;
}

TEST_F(RecoverTest, WhatCannotBeRecoveredIsOneLineAndItsStatus) {
    // The case without sessions has to come first, as the later ones leave their files in the
    // folder. Status 2 is for a command line that is wrong in itself, status 1 for a proper
    // request that can't be met.
    struct Case {
        std::vector<std::string> args;
        bool sessions;
        int status;
        const char* mentions;
    } cases[] = {
        {{"recover"}, false, 1, "no sessions in"},
        {{"recover", "--session", "0"}, true, 2, "--session wants a number from 1"},
        {{"recover", "--session", "3"}, true, 1, "there is no session 3; 2 are kept"},
        {{"recover", "--session", "2"}, true, 1, "left no picture"},
        {{"recover", "missing"}, true, 1, "cannot write a picture in missing"},
        {{"recover", "--list", "."}, true, 2, "--list takes no session"},
        {{"recover", "a", "b"}, true, 2, "only one folder"},
        {{"recover", "--frob"}, true, 2, "unknown option --frob"},
    };
    for (const Case& c : cases) {
        if (c.sessions) {
            // Written anew for each case. Session 2 has a journal but no picture, which is what
            // the "left no picture" case asks for.
            session("session-1.keys", 10, picture_of_colour(1));
            session("session-2.keys", 20, {});
        }
        std::string err;
        EXPECT_EQ(testing_support::run_binary(c.args, &err), c.status) << c.mentions;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // The first line break is also the last character, so there is exactly one line and it is
        // ended.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    EXPECT_FALSE(fs::exists(fs::path(dir_.path()) / "rescue01.GRA")) << "nothing written";
}

// Reopening the editor starts a session that is running, blank and the
// latest; the one to rescue is older. A session that ended blank, or whose
// picture is damaged, is passed over too, the damaged one said.
TEST_F(RecoverTest, TakesTheLatestEndedSessionWithAPictureOtherThanABlankStart) {
    const std::vector<uint8_t> drawn = picture_of_colour(9), blank = picture_of_colour(0);
    std::vector<uint8_t> other_palette = blank;
    // The pixels stay those of a blank start and one palette register alone differs.
    other_palette[host::kGraBytes + 4] = 12;
    session("session-a.keys", 200, drawn);
    session("session-b.keys", 150, other_palette);  // a new palette is something to rescue
    session("session-c.keys", 100, blank);
    session("session-d.keys", 50, std::vector<uint8_t>(host::kSessionPictureBytes, 0xEE));
    // Started last, so it is session 1. By age the others follow: d is 2, c is 3, b is 4 and a is
    // 5. Number 1 is running, 2 is damaged and 3 is blank, so 4 is the one to take.
    host::Journal running;
    std::string why;
    ASSERT_TRUE(running.start(folder_.string(), why)) << why;
    running.keep_picture(blank);

    std::string out, err;
    EXPECT_EQ(testing_support::run_binary({"recover"}, &err, &out), 0) << err;
    EXPECT_EQ(out, "session 4 recovered as rescue01.GRA\n");
    // Session 4 differs from a blank start only in its palette, which isn't part of the .GRA, so
    // the recovered file equals the blank one.
    EXPECT_EQ(dir_.read("rescue01.GRA"), std::vector<uint8_t>(blank.begin(), blank.begin() + host::kGraBytes));
    EXPECT_NE(err.find("session 2's picture " + host::picture_path_of((folder_ / "session-d.keys").string()) +
                       " holds a .GRA header"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("taking session 4"), std::string::npos) << err;

    EXPECT_EQ(testing_support::run_binary({"recover", "--list"}, &err, &out), 0) << err;
    std::vector<std::string> lines;
    // Each turn adds an empty string and reads a line into it. The read that finds the end has
    // added one too many, which is dropped after the loop.
    for (std::istringstream in(out); std::getline(in, lines.emplace_back());) {}
    lines.pop_back();
    // Five sessions and the closing line that explains the star.
    ASSERT_EQ(lines.size(), 6u) << out;
    const char* words[] = {"running  blank", "ended    damaged", "ended    blank", "ended    picture",
                           "ended    picture"};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NE(lines[k].find(words[k]), std::string::npos) << lines[k];
        EXPECT_EQ(lines[k][0], k == 3 ? '*' : ' ') << "only the one recover takes is marked: " << lines[k];
    }
    EXPECT_EQ(lines[5], "* mosaiko recover without --session takes session 4");

    // With nothing but blank sessions, none is taken unless named.
    fs::remove(folder_ / "session-a.keys");
    // Removing the .keys file is enough to remove a session, though its picture stays behind. What
    // is left is the running session and the blank one that ended.
    fs::remove(folder_ / "session-b.keys");
    fs::remove(folder_ / "session-d.keys");
    EXPECT_EQ(testing_support::run_binary({"recover"}, &err, &out), 1);
    EXPECT_NE(err.find("no session has ended with a picture other than a blank start"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    // A number given by the user overrides the choice: neither running nor blank stands in the
    // way. The refusal before it wrote nothing, so the next free name is 02.
    EXPECT_EQ(testing_support::run_binary({"recover", "--session", "1"}, &err, &out), 0) << err;
    EXPECT_EQ(out, "session 1 recovered as rescue02.GRA\n") << "the running session, when asked for";
}

// Every kind of damage: said for what it is, status 1, nothing written,
// and --list neither waits nor reads without end.
TEST_F(RecoverTest, ADamagedPictureIsSaidForWhatIsWrongAndNothingIsWritten) {
    const std::vector<uint8_t> good = picture_of_colour(2);
    std::vector<uint8_t> random(host::kSessionPictureBytes), bad_palette = good;
    // The fixed seed gives the same bytes on every run, so the test can't pass one day and fail
    // the next.
    std::mt19937 numbers(26);
    for (uint8_t& b : random) b = static_cast<uint8_t>(numbers());
    bad_palette[host::kGraBytes + 3] = 200;
    // Each make puts its kind of damage at the picture's path, and says is the text that must
    // follow that path in the message. The random bytes have the right length, so they can be
    // refused only for their content.
    struct Case {
        const char* damage;
        std::function<void(const fs::path&)> make;
        const char* says;
    } cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory, not a regular file"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a link to a character device, not a regular file"},
        {"random bytes", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << text_of(random); },
         "holds a .GRA header ("},
        {"cut short", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << text_of(good).substr(0, 100); },
         "holds 100 bytes, not the 156 of a session's picture"},
        {"too long", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << text_of(good) << "x"; },
         "is longer than the 156 bytes of a session's picture"},
        {"a palette register out of range",
         [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << text_of(bad_palette); },
         "holds 200 in palette register 3"},
    };
    for (const Case& c : cases) {
        // Clears away the damage of the case before, so the path is free again and the one session
        // is number 1.
        fs::remove_all(folder_);
        const fs::path picture = session("session-1.keys", 10, {});
        c.make(picture);
        std::string err, out;
        // A reader that opened the FIFO and waited, or read /dev/zero to its end, would never come
        // back. After 20 seconds timeout stops it and gives a status of its own, 124, so the check
        // fails and the test run doesn't hang.
        EXPECT_EQ(testing_support::run_binary_through("timeout 20", {"recover", "--session", "1"}, &err, &out), 1)
            << c.damage << ": " << err;
        EXPECT_NE(err.find("session 1's picture " + picture.string() + " " + c.says), std::string::npos)
            << c.damage << ": " << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.damage << ": one line: " << err;
        // Without a number the damaged session is passed over, and as it is the only one nothing
        // is left to take.
        EXPECT_EQ(testing_support::run_binary_through("timeout 20", {"recover"}, &err, &out), 1) << c.damage;
        // Listing succeeds in spite of the damage and gives the reason beside the session, in the
        // same words as the refusal.
        EXPECT_EQ(testing_support::run_binary_through("timeout 20", {"recover", "--list"}, &err, &out), 0)
            << c.damage << ": " << err;
        EXPECT_NE(
            out.find(std::string("damaged     ") + (folder_ / "session-1.keys").string() + " (its picture " + c.says),
            std::string::npos)
            << c.damage << ": " << out;
        EXPECT_FALSE(fs::exists(fs::path(dir_.path()) / "rescue01.GRA")) << c.damage << ": nothing written";
    }
}

}  // namespace
