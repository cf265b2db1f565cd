// A picture named on the command line is loaded by the program's own load
// command, typed at start; the disk follows the file, and names the prompt
// cannot take are refused before the editor starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_binary;
using testing_support::TempDir;

// A screen dump after these arguments and keys, and the run's status.
std::vector<uint8_t> screen_after(const TempDir& dir, std::vector<std::string> args, const std::string& keys,
                                  int expect_status = 0) {
    args.insert(args.end(), {"--keys", keys, "--dump-screen", "screen.bin"});
    std::string err;
    EXPECT_EQ(run_binary(args, &err), expect_status) << err;
    std::vector<uint8_t> screen = dir.read("screen.bin");
    fs::remove("screen.bin");
    return screen;
}

// The HOME of the runs, for as long as the object lives.
class Home {
public:
    explicit Home(const std::string& path) {
        if (const char* h = std::getenv("HOME")) old_ = h;
        ::setenv("HOME", path.c_str(), 1);
    }
    ~Home() { ::setenv("HOME", old_.c_str(), 1); }

private:
    std::string old_;
};

TEST(OpenFile, APictureIsLoadedAsTypingItsLoadCommandWouldInItsOwnFolder) {
    TempDir dir;
    fs::create_directories("pics/sub");
    // Pictures of each kind the program loads, saved by the program itself.
    std::string err;
    ASSERT_EQ(run_binary({"pics", "--keys",
                          "5<Right>c<Down>e<Alt-R>ship<Enter><Alt-S>ship<Enter>"
                          "<Alt-A>ship<Enter><Alt-Q>yn"},
                         &err),
              0)
        << err;
    struct Case {
        std::vector<std::string> args;
        const char* typed;  // what a user would type to the same effect
    } cases[] = {
        {{"--open", "pics/ship.GRA"}, "<Alt-G>ship.GRA<Enter>"},
        {{"pics/ship.GRA"}, "<Alt-G>ship.GRA<Enter>"},
        {{"pics/ship.GFX"}, "<Alt-L>ship.GFX<Enter>"},
        {{"pics/ship.ASC"}, "<Alt-M>ship.ASC<Enter>"},
        {{"pics/low.gra"}, "<Alt-G>low.gra<Enter>"},
        {{"--disk", "pics", "pics/ship.GRA"}, "<Alt-G>ship.GRA<Enter>"},
    };
    fs::copy_file("pics/ship.GRA", "pics/low.gra");
    std::vector<uint8_t> blank = screen_after(dir, {"pics"}, "<Alt-Q>yn");
    for (const Case& c : cases) {
        std::vector<uint8_t> typed = screen_after(dir, {"pics"}, std::string(c.typed) + "<Alt-Q>yn");
        ASSERT_NE(typed, blank) << c.typed << " loads nothing";
        EXPECT_EQ(screen_after(dir, c.args, "<Alt-Q>yn"), typed) << c.args.back();
    }
    // The file's folder is the disk: a save lands beside it.
    screen_after(dir, {"pics/ship.GRA"}, "<Alt-R>copy<Enter><Alt-Q>yn");
    EXPECT_EQ(dir.read("pics/copy.GRA"), dir.read("pics/ship.GRA"));
    // A file in a folder of the disk is typed with the program's separator.
    fs::copy_file("pics/ship.GRA", "pics/sub/s.GRA");
    EXPECT_EQ(screen_after(dir, {"--disk", "pics", "pics/sub/s.GRA"}, "<Alt-Q>yn"),
              screen_after(dir, {"pics"}, "<Alt-G>sub\\s.GRA<Enter><Alt-Q>yn"));
}

TEST(OpenFile, AKeysFileRunsAfterTheLoad) {
    TempDir dir;
    ASSERT_EQ(run_binary({"--keys", "5<Alt-R>ship<Enter><Alt-Q>yn"}), 0);
    std::string keys = "<Alt-R>again<Enter><Alt-Q>yn";
    dir.write("keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
    std::string err;
    EXPECT_EQ(run_binary({"ship.GRA", "--keys-file", "keys.txt"}, &err), 0) << err;
    EXPECT_EQ(dir.read("again.GRA"), dir.read("ship.GRA"));
}

TEST(OpenFile, HomeDiskIsMosaikoInTheHomeFolderUnlessAFileSaysOtherwise) {
    TempDir dir;
    Home home(dir.path());
    ASSERT_EQ(run_binary({"--home-disk", "--keys", "5<Alt-R>pic<Enter><Alt-Q>yn"}), 0);
    EXPECT_EQ(dir.read("Mosaiko/pic.GRA").size(), 140u) << "~/Mosaiko is made and is the disk";
    fs::create_directory("elsewhere");
    fs::copy_file("Mosaiko/pic.GRA", "elsewhere/far.GRA");
    ASSERT_EQ(run_binary({"--home-disk", "elsewhere/far.GRA", "--keys", "<Alt-R>near<Enter><Alt-Q>yn"}), 0);
    EXPECT_TRUE(dir.exists("elsewhere/near.GRA")) << "the file's folder is the disk";
    EXPECT_FALSE(dir.exists("Mosaiko/near.GRA"));
}

TEST(OpenFile, FilesThePromptCannotReachAreRefusedWithStatus2) {
    TempDir dir;
    fs::create_directories("disk");
    fs::create_directories("other");
    std::vector<uint8_t> picture(140, 0);
    for (const char* name : {"other/x.GRA", "disk/a-very-long-name.GRA", "disk/two words.GRA", "disk/notes.txt"})
        dir.write(name, picture);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--disk", "disk", "other/x.GRA"}, "is not in the disk folder"},
        {{"disk/a-very-long-name.GRA"}, "takes at most 14 characters"},
        {{"disk/two words.GRA"}, "cannot take the name"},
        {{"disk/missing.GRA"}, "no such file"},
        {{"--open", "disk/notes.txt"}, "not a .GRA, .GFX or .ASC file"},
        {{"disk/x.GRA", "other/x.GRA"}, "only one file may be opened"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--keys", "5<Alt-R>made<Enter><Alt-Q>yn"});
        std::string err;
        EXPECT_EQ(run_binary(args, &err), 2) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_FALSE(dir.exists("disk/made.GRA") || dir.exists("other/made.GRA") || dir.exists("made.GRA"));
    }
}

}  // namespace
