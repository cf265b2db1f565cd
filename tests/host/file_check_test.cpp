// A keys file checked in parts at once finds what one reading of the whole
// text finds: the same first fault at the same position, the same keys in
// the same order, whatever the number of parts and wherever they fall.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/desktop/file_check.h"
#include "host/desktop/keyfile.h"
#include "host/script/script_reader.h"
#include "support/temp_dir.h"

namespace {

using platform::keyboard::Key;

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t k = 0; k < times; ++k) out += text;
    return out;
}

// What one reading of the whole text finds, in the check's terms.
host::FileCheck reference(const std::string& text, std::size_t most) {
    host::ScriptReader reader;
    host::KeptKeys kept(most);
    host::FileCheck check;
    // The && skips finish() once check() has failed, so the fault taken below comes from whichever
    // of the two failed first.
    check.good = reader.check(text, kept) && reader.finish();
    check.fault = reader.error();
    check.names_undo = reader.names_undo();
    check.keys_alone = kept.whole;
    if (kept.whole) check.keys.push_back(kept.keys);
    return check;
}

// A check in parts may hold its keys in several runs, while reference() gives one at most. Laid
// end to end in order, the two compare equal wherever the parts met.
std::vector<Key> joined(const host::FileCheck& check) {
    std::vector<Key> keys;
    for (const auto& run : check.keys) keys.insert(keys.end(), run.begin(), run.end());
    return keys;
}

bool same_keys(const std::vector<Key>& a, const std::vector<Key>& b) {
    // With the lengths known to be equal, b[k] below stays inside b.
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].ch != b[k].ch || a[k].scan != b[k].scan || a[k].brk != b[k].brk) return false;
    return true;
}

TEST(FileCheck, InPartsFindsWhatOneReadingOfTheWholeTextFinds) {
    testing_support::TempDir dir;
    // 13 characters and 2 keys each time: 39000 characters and 6000 keys in all.
    const std::string moves = repeated("<Left><Right>", 3000);
    const std::string long_name = "<" + std::string(300, 'x') + ">";
    struct Case {
        const char* what;
        std::string text;
        // More than the keys of each case that leaves it alone. The case that sets 5000 goes past
        // its limit with the 6000 keys of moves.
        std::size_t most = 1'000'000;
    } cases[] = {
        {"names everywhere", moves},
        {"'>' typed as a key between names", repeated("a>b><Enter>>", 4000)},
        {"long names across every place a part may start", repeated("<Drag-1-1-2-2-3-3-4-4>7", 2000)},
        {"a fault in a later part, and another after it", moves + "<Nope>" + moves + "<Worse>" + moves},
        {"a NUL in the last part", moves + moves + std::string(1, '\0') + "5"},
        {"a name left open at the end", moves + "<Enter"},
        {"a name too long across a part's start", moves + long_name + moves},
        {"a host action in the last part only", moves + moves + "<Undo>"},
        {"more keys than are kept", moves, 5000},
        {"no '>' to start a part at", std::string(40000, '~')},
        {"a '<' as the last character", moves + "<"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        { std::ofstream("keys.txt", std::ios::binary) << c.text; }
        const host::FileCheck want = reference(c.text, c.most);
        // 1 sends the text through check_file unsplit. The empty text is also asked for in more
        // parts than it has characters.
        for (std::size_t parts : {1, 2, 3, 4, 7}) {
            // Opened anew for each number of parts, so no check depends on where an earlier one
            // left the descriptor.
            const int fd = ::open("keys.txt", O_RDONLY);
            ASSERT_GE(fd, 0);
            const host::FileCheck got = host::check_file(fd, c.text.size(), parts, c.most);
            ::close(fd);
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(parts) + " parts");
            EXPECT_EQ(got.read_error, 0);
            EXPECT_EQ(got.good, want.good);
            // After a fault, just its place and message are compared. With <Nope> at 39001 and
            // <Worse> at 78007 the first must win, even if another part meets the second one
            // sooner.
            if (!want.good) {
                EXPECT_EQ(got.fault.position, want.fault.position);
                EXPECT_EQ(got.fault.message, want.fault.message);
                continue;
            }
            EXPECT_EQ(got.names_undo, want.names_undo);
            EXPECT_EQ(got.keys_alone, want.keys_alone);
            // Where the keys were not kept whole, want has no runs, so got must join to nothing as
            // well.
            EXPECT_TRUE(same_keys(joined(got), joined(want)));
        }
    }
}

// A file that grew after it was looked at is checked to its new end.
TEST(FileCheck, TheLastPartReadsOnToTheFilesEnd) {
    testing_support::TempDir dir;
    const std::string first = repeated("<Left><Right>", 3000), more = "<Nope>";
    { std::ofstream("keys.txt", std::ios::binary) << first << more; }
    const int fd = ::open("keys.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The size given leaves out the six characters of more, as if it had been taken before they
    // were added.
    const host::FileCheck got = host::check_file(fd, first.size(), 4, 1'000'000);
    ::close(fd);
    EXPECT_FALSE(got.good);
    // Positions count from 1: 39000 characters stand before the '<', which puts it at 39001.
    EXPECT_EQ(got.fault.position, first.size() + 1);
}

// Every read failing: the reason, whichever part meets it first.
TEST(FileCheck, AReadThatFailsIsTheReasonInParts) {
    host::KeyFile file(host::kKeptKeys, 4);
    std::string error;
    EXPECT_FALSE(file.open("/proc/self/mem", error));
    // The whole message is compared, so one that repeated the reason for each of the four parts
    // would not pass.
    EXPECT_EQ(error, "cannot read keys file /proc/self/mem: Input/output error");
}

}  // namespace
