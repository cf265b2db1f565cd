// Saves as a user who does not own everything: the real program run under
// another uid, over files and in folders that this uid may or may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace fs = std::filesystem;
using testing_support::count_colour;
using testing_support::run_binary_as;
using testing_support::shows_text;
using testing_support::TempDir;

namespace {

// The tests run the real program as an unprivileged user against files and folders with prepared
// owners and modes, which takes root to set up. Each case builds a new folder, saves or converts
// over the file in it, and then checks contents, owner, mode and inode as well as the folder's
// listing. The inode tells a file rewritten in place from one replaced by a new file, and the
// listing shows whether a temporary file was left over. For editor runs the final screen is dumped
// to a file and loaded here, so the usual screen checks work on another process.
constexpr unsigned kOtherUid = testing_support::kNobodyUid;

// lstat looks at the name itself and does not follow a symbolic link. On failure the test is
// marked failed but goes on with a zeroed result.
struct stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Directory order is unspecified, which does not matter here because the expected lists hold at
// most one name.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

class OtherUser : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to make another user's files and run the program as uid " << kOtherUid;
        // A trial run: where switching user does not work, the test is skipped instead of failing
        // for reasons unrelated to saving.
        if (run_binary_as(kOtherUid, {"--version"}) != 0)
            GTEST_SKIP() << "setpriv cannot run the program as uid " << kOtherUid << " here";
        // Mode 0711 lets the other user pass through the directory but not list it or create files
        // in it. The "out" folder is open to everyone because the program, running as that user,
        // has to write its screen dump there.
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        fs::create_directory(dir_.path() + "/out");
        fs::permissions(dir_.path() + "/out", fs::perms::all);
    }

    // Runs the program as the other user; its last screen is then this
    // process's, for the checks.
    int run_as_other(const std::string& keys) {
        std::string dump = dir_.path() + "/out/screen";
        int status = run_binary_as(kOtherUid, {"--keys", keys, "--dump-screen", dump});
        testing_support::load_screen_dump(dump);
        return status;
    }

    TempDir dir_;
};

TEST_F(OtherUser, SavesReplaceOnlyWhatTheUserMayWrite) {
    // Longer than the 140 bytes of a saved picture, so a rewrite in place that did not shorten the
    // file would leave old bytes at the end and fail the comparison.
    const std::vector<uint8_t> old(300, 0x42);
    std::vector<uint8_t> painted;  // what the same keys save where nothing stands in the way
    {
        // The inner scope gives this reference save a directory of its own, apart from the
        // prepared folders.
        TempDir plain;
        testing_support::run_keys("5<Alt-R>pic<Enter>");
        painted = plain.read("pic.GRA");
        ASSERT_EQ(painted.size(), 140u);
    }
    struct Case {
        const char* what;
        mode_t folder_mode;
        bool file_there;
        unsigned file_owner;
        mode_t file_mode;
        // replaced tells whether the new picture must be in the file. in_place tells whether the
        // file must keep its inode while that happens; it has no effect when nothing is replaced.
        bool replaced;
        bool in_place;
    } cases[] = {
        // No overwrite question: the file cannot be opened, so it counts as
        // absent; the save is then refused.
        {"another user's private file in a shared folder", 0777, true, 0, 0600, false, false},
        {"another user's readable file in a shared folder", 0777, true, 0, 0644, false, false},
        {"own read-only file in a shared folder", 0777, true, kOtherUid, 0444, false, false},
        // Written in place: it stays the other user's.
        {"another user's writable file in a shared folder", 0777, true, 0, 0666, true, true},
        {"own file in a shared folder", 0777, true, kOtherUid, 0640, true, false},
        // No temporary file can be made: the file is written in place.
        {"own file in a folder only root may write", 0755, true, kOtherUid, 0644, true, true},
        {"new file in a folder only root may write", 0755, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = dir_.path() + "/w";
        fs::remove_all(folder);
        fs::create_directory(folder);
        ::chmod(folder.c_str(), c.folder_mode);
        std::string file = folder / "pic.GRA";
        if (c.file_there) {
            dir_.write("w/pic.GRA", old);
            // The file is written by root first and then handed over. The mode is set last, so the
            // user starts from exactly the owner and mode of the case.
            ASSERT_EQ(::chown(file.c_str(), c.file_owner, c.file_owner), 0);
            ASSERT_EQ(::chmod(file.c_str(), c.file_mode), 0);
        }
        struct stat before = c.file_there ? stat_of(file) : (struct stat){};
        // The question appears only for a file the user can open for reading and writing, which in
        // these cases are the existing files that get replaced. Only then does the script contain
        // a y.
        bool asked = c.file_there && c.replaced;

        // The status is 3 for a refused save as well as a completed one, so the outcome has to be
        // read from the file and the screen.
        EXPECT_EQ(run_as_other(std::string("5<Alt-R>w/pic<Enter>") + (asked ? "y" : "")), 3);
        if (c.replaced) {
            EXPECT_EQ(dir_.read("w/pic.GRA"), painted);
            EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16);  // the message area cleared
        } else {
            EXPECT_TRUE(shows_text(60, 24, "UnOpened O", 4));
            // The question would have been written over this row, so the prompt still standing
            // shows that it was never asked.
            EXPECT_TRUE(shows_text(60, 23, "Name?", 14));  // no overwrite question
            if (c.file_there) {
                EXPECT_EQ(dir_.read("w/pic.GRA"), old);
            }
        }
        if (c.file_there) {
            struct stat after = stat_of(file);
            EXPECT_EQ(after.st_uid, c.file_owner);
            // The mask drops the file type bits and keeps the permissions, which must survive even
            // when a new file takes the old one's place.
            EXPECT_EQ(after.st_mode & 07777, c.file_mode);
            // The inode must change only for a replacement that is not in place. The old file
            // still exists while the temporary one is made, so the two cannot share a number.
            EXPECT_EQ(after.st_ino == before.st_ino, !c.replaced || c.in_place);
        }
        // A leftover temporary file would show up here, and so would an empty pic.GRA after a
        // refused save of a new file.
        EXPECT_EQ(listing(folder), c.file_there ? std::vector<std::string>{"pic.GRA"} : std::vector<std::string>{});
    }
}

// The converter judges a replacement by the same procedure as the editor.
TEST_F(OtherUser, ConverterOutputsReplaceOnlyWhatTheUserMayWriteAndKeepTheirOwner) {
    const std::vector<uint8_t> old(300, 0x42);
    {
        TempDir plain;
        testing_support::run_keys("5<Alt-R>pic<Enter>");
        dir_.write("out/pic.GRA", plain.read("pic.GRA"));
    }
    std::string source = dir_.path() + "/out/pic.GRA";
    // The input belongs to root, so it needs read permission for everyone; otherwise the
    // conversion would fail on its source and say nothing about the output.
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    struct Case {
        const char* what;
        unsigned runner;  // who converts
        unsigned file_owner;
        mode_t file_mode;
        bool replaced;
        bool in_place;
    } cases[] = {
        {"another user's readable file", kOtherUid, 0, 0644, false, false},
        {"own read-only file", kOtherUid, kOtherUid, 0444, false, false},
        {"another user's writable file", kOtherUid, 0, 0666, true, true},
        {"root over a user's file", 0, kOtherUid, 0640, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = dir_.path() + "/w";
        fs::remove_all(folder);
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0777);
        std::string file = folder / "pic.GFX";
        dir_.write("w/pic.GFX", old);
        ASSERT_EQ(::chown(file.c_str(), c.file_owner, c.file_owner), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.file_mode), 0);
        struct stat before = stat_of(file);
        std::vector<std::string> args = {"convert", source, file};
        int status = c.runner == 0 ? testing_support::run_binary(args) : run_binary_as(c.runner, args);
        // Unlike the editor, the converter reports a refusal in its exit status, 1 instead of 0.
        EXPECT_EQ(status, c.replaced ? 0 : 1);
        EXPECT_EQ(dir_.read("w/pic.GFX") == old, !c.replaced);
        struct stat after = stat_of(file);
        // When root converts over a user's file, the replacement is a new file that would belong
        // to root, so the old owner has to be given back to it.
        EXPECT_EQ(after.st_uid, c.file_owner);
        EXPECT_EQ(after.st_mode & 07777, c.file_mode);
        EXPECT_EQ(after.st_ino == before.st_ino, !c.replaced || c.in_place);
        EXPECT_EQ(listing(folder), std::vector<std::string>{"pic.GFX"});
    }
}

}  // namespace
