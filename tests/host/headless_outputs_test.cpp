// What a headless run leaves behind is written as the editor saves a file:
// whole or not at all, never over the keys file, each output named once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/machine.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<uint8_t> kKeys = {'<', 'R', 'i', 'g', 'h', 't', '>'};
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

TEST(HeadlessOutputs, AnOutputThatIsTheKeysFileEmptyOrGivenTwiceIsRefusedBeforeTheRun) {
    TempDir dir;
    dir.write("k.keys", kKeys);
    fs::create_symlink("k.keys", "link.keys");
    fs::create_hard_link("k.keys", "hard.keys");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--keys-file", "k.keys", "--screenshot", "k.keys"}, "is the keys file"},
        {{"--keys-file", "k.keys", "--dump-screen", "link.keys"}, "is the keys file"},
        {{"--keys-file", "link.keys", "--dump-palette", "hard.keys"}, "is the keys file"},
        {{"--keys", "x", "--dump-screen", ""}, "option --dump-screen needs a file name"},
        {{"--keys", "x", "--dump-screen", "a", "--dump-screen", "b"}, "option --dump-screen may be given only once"},
        {{"--keys", "x", "--dump-screen", "a", "--dump-palette", "a"}, "is given for two outputs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string err;
        EXPECT_EQ(run_binary(c.args, &err), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(dir.read("k.keys"), kKeys);
        EXPECT_EQ(listing(), (std::vector<std::string>{"hard.keys", "k.keys", "link.keys"}));
    }
}

TEST(HeadlessOutputs, AnOutputThatCannotBeWrittenWholeLeavesTheOldFile) {
    TempDir dir;
    dir.write("screen.bin", kOld);
    std::string err;
    // 32768 bytes of screen memory cannot go into a file of at most 1000.
    EXPECT_EQ(run_binary_through("prlimit --fsize=1000", {"--keys", "x", "--dump-screen", "screen.bin"}, &err), 4);
    EXPECT_NE(err.find("screen.bin: File too large"), std::string::npos) << err;
    EXPECT_EQ(dir.read("screen.bin"), kOld);
    EXPECT_EQ(listing(), std::vector<std::string>{"screen.bin"});
}

TEST(HeadlessOutputs, ASaveOverAFileSizeLimitFailsInsteadOfEndingTheRun) {
    TempDir dir;
    // The run goes on after the failed save, to its end: the keys run out.
    EXPECT_EQ(run_binary_through("prlimit --fsize=100", {"--keys", "5<Alt-R>pic<Enter>", "--dump-palette", "p.bin"}),
              3);
    EXPECT_EQ(listing(), std::vector<std::string>{"p.bin"});
}

}  // namespace
