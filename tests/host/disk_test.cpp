// The disk folder on the command line: where the editor's files go, where
// the other outputs go, and the folders it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_binary;
using testing_support::TempDir;

TEST(DiskFolder, TheEditorsFilesGoThereTheOutputsWhereTheUserStarted) {
    TempDir dir;
    fs::create_directory("disk");
    // The folder may be given bare or after --disk, and both must behave alike.
    for (const std::vector<std::string>& how : {std::vector<std::string>{"disk"}, {"--disk", "disk"}}) {
        std::vector<std::string> args = how;
        // The second command loads the picture just saved, so reading has to look in the disk
        // folder as well as writing.
        args.insert(args.end(), {"--keys", "5<Alt-R>pic<Enter><Alt-G>pic<Enter>", "--dump-screen", "screen.bin"});
        std::string err;
        // Runs that start properly are expected to end with status 3 throughout these tests; a
        // refused folder gives 2.
        EXPECT_EQ(run_binary(args, &err), 3) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(dir.read("disk/pic.GRA").size(), 140u) << how[0];
        EXPECT_EQ(dir.read("screen.bin").size(), 32768u) << how[0];
        EXPECT_FALSE(dir.exists("pic.GRA"));
        EXPECT_FALSE(dir.exists("disk/screen.bin"));
        // Both outputs are removed so that the second spelling cannot pass on files left by the
        // first.
        fs::remove("disk/pic.GRA");
        fs::remove("screen.bin");
    }
}

TEST(DiskFolder, AKeysFileIsFoundWhereTheUserStarted) {
    TempDir dir;
    fs::create_directory("disk");
    std::string keys = "5<Alt-R>pic<Enter>";
    dir.write("keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
    std::string err;
    // The keys file lies beside the disk folder, not in it. Looking for it inside the disk would
    // find nothing, and no picture would be saved.
    EXPECT_EQ(run_binary({"disk", "--keys-file", "keys.txt"}, &err), 3) << err;
    EXPECT_EQ(dir.read("disk/pic.GRA").size(), 140u);
}

TEST(DiskFolder, NamesTypedWithAFolderAreInsideTheDisk) {
    TempDir dir;
    fs::create_directories("disk/sub");
    // The escaped pair is one backslash, so the name typed is sub\x, and it must end up as x.GFX
    // in the folder sub made above. The disk is given here by a path built on dir.path() rather
    // than by a bare name.
    EXPECT_EQ(run_binary({"--disk", dir.path() + "/disk", "--keys", "<Alt-S>sub\\x<Enter>"}), 3);
    EXPECT_EQ(dir.read("disk/sub/x.GFX").size(), 140u);
}

TEST(DiskFolder, OneThatCannotBeUsedIsOneLineAndStatus2) {
    TempDir dir;
    dir.write("plain", {1});
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--disk", "missing", "--keys", ""}, "missing"},
        {{"missing"}, "missing"},
        {{"plain", "--keys", ""}, "not a folder"},
        {{"--disk"}, "needs a value"},
        {{"--disk", ""}, "needs a name"},
        {{"a", "b", "--keys", ""}, "only one disk folder"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run_binary(c.args, &err), 2) << c.args[0];
        EXPECT_TRUE(err.starts_with("mosaiko: ")) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The first newline must also be the last character, which makes the message exactly one
        // line. An empty message would pass this line alone, as npos equals a size of 0 minus 1,
        // but the starts_with check fails on it.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

TEST(DiskFolder, AnUnreadableOneIsRefused) {
    TempDir dir;
    fs::create_directory("locked");
    ::chmod("locked", 0);
    std::string err;
    int status;
    // Permission bits do not stop root, so only an ordinary user can run this case directly. Root
    // runs the program as another user, after a trial with --version shows that this works here.
    if (::geteuid() != 0) {
        status = run_binary({"locked", "--keys", ""}, &err);
    } else {
        // Root opens any folder; another user does not.
        if (testing_support::run_binary_as(testing_support::kNobodyUid, {"--version"}) != 0)
            GTEST_SKIP() << "running as root, and setpriv cannot run the program as another user here";
        ::chmod(dir.path().c_str(), 0755);
        // The temporary folder was just opened to other users, so that the refusal comes from
        // locked itself and not from the folder above it.
        status = testing_support::run_binary_as(testing_support::kNobodyUid, {"locked", "--keys", ""}, &err);
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "mosaiko: cannot use locked as the disk: Permission denied\n");
}

}  // namespace
