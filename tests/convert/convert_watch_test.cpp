// The converter's watch mode against the editor: a picture saved by the
// headless editor while a watcher runs lands in the sheet, its map and the
// header; only outputs whose bytes change are written; a signal ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/machine.h"

extern char** environ;

using namespace testing_support;

namespace {

constexpr int kLineWaitMs = 20000;  // a bound on a hang, not a measure of speed

// The watcher, its standard output read line by line.
class Watcher {
public:
    explicit Watcher(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<std::string> argv = {MOSAIKO_BINARY, "convert", "--watch"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, MOSAIKO_BINARY, &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        fd_ = out[0];
    }
    ~Watcher() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // The next line it prints, without its end; "" when none comes.
    std::string line() {
        for (;;) {
            std::size_t end = seen_.find('\n');
            if (end != std::string::npos) {
                std::string l = seen_.substr(0, end);
                seen_.erase(0, end + 1);
                return l;
            }
            pollfd p = {fd_, POLLIN, 0};
            if (poll(&p, 1, kLineWaitMs) <= 0) return "";
            char buffer[512];
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return "";
            seen_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Sends the signal; the exit status, or -1 when it did not exit.
    int end_with(int signal) {
        kill(pid_, signal);
        int raw = 0;
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string seen_;
};

std::string text_of(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

timespec modified(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

TEST(Watch, ASaveInTheEditorUpdatesTheSheetItsMapAndTheHeader) {
    TempDir dir;
    ASSERT_EQ(run_binary({"--keys", "3<Alt-R>first<Enter>"}), 3);
    std::filesystem::create_directory("out");
    Watcher w({"--sheet", "out/sheet.png", "--data", "out/sheet.json", "--header", "out/sprites.h", "*.GRA"});
    EXPECT_EQ(w.line(), "mosaiko convert: 1 file converted, 0 failed, 3 outputs written");
    EXPECT_EQ(text_of(dir.read("out/sheet.json")).find("\"second\""), std::string::npos);

    ASSERT_EQ(run_binary({"--keys", "<Right>9<Alt-R>second<Enter>"}), 3);  // a new file matching the pattern
    EXPECT_EQ(w.line(), "mosaiko convert: 2 files converted, 0 failed, 3 outputs written");
    EXPECT_NE(text_of(dir.read("out/sheet.json")).find("\"second\": {\"frame\": {\"x\": 16,"), std::string::npos);
    EXPECT_NE(text_of(dir.read("out/sprites.h")).find("SPRITES_SECOND = 1"), std::string::npos);

    timespec map_time = modified("out/sheet.json"), sheet_time = modified("out/sheet.png");
    dir.write("first.GRA", dir.read("first.GRA"));  // the same bytes again
    EXPECT_EQ(w.line(), "mosaiko convert: 2 files converted, 0 failed, 0 outputs written");
    EXPECT_TRUE(same_time(modified("out/sheet.png"), sheet_time)) << "an output whose bytes are the same stays";

    ASSERT_EQ(run_binary({"--keys", "<Alt-G>second<Enter><Down>5<Alt-R>first<Enter>y"}), 3);  // a save over it
    // The editor opens a file for reading and writing, as its DOS did, to
    // load it and to ask before saving over it; on a busy machine the
    // watcher hears those closes apart from the save, as runs that change
    // nothing.
    std::string line = w.line();
    while (line == "mosaiko convert: 2 files converted, 0 failed, 0 outputs written") line = w.line();
    EXPECT_EQ(line, "mosaiko convert: 2 files converted, 0 failed, 2 outputs written");
    EXPECT_TRUE(same_time(modified("out/sheet.json"), map_time)) << "the names and places did not change";
    EXPECT_FALSE(same_time(modified("out/sheet.png"), sheet_time));
    EXPECT_EQ(w.end_with(SIGINT), 0);
}

TEST(Watch, EndsOnSigtermAndReportsARunThatFails) {
    TempDir dir;
    ASSERT_EQ(run_binary({"--keys", "3<Alt-R>pic<Enter>"}), 3);
    Watcher w({"--to", "png", "-o", "png", "pic.GRA"});
    EXPECT_EQ(w.line(), "mosaiko convert: 1 file converted, 0 failed, 1 output written");
    std::vector<uint8_t> gra = dir.read("pic.GRA");
    dir.write("pic.GRA", {gra.begin(), gra.begin() + 20});
    EXPECT_EQ(w.line(), "mosaiko convert: 0 files converted, 1 failed, 0 outputs written");
    EXPECT_EQ(w.end_with(SIGTERM), 0);
}

// The line a change leads to. A change of the folders on the way may be
// heard apart from the files that come after it, as runs that find no file
// or nothing new to write: those are passed over.
std::string line_after(Watcher& w, const std::vector<std::string>& passed_over) {
    std::string line = w.line();
    while (std::find(passed_over.begin(), passed_over.end(), line) != passed_over.end()) line = w.line();
    return line;
}

std::string counts(int converted, int failed, int written) {
    return "mosaiko convert: " + std::to_string(converted) + (converted == 1 ? " file" : " files") + " converted, " +
           std::to_string(failed) + " failed, " + std::to_string(written) + (written == 1 ? " output" : " outputs") +
           " written";
}

// A picture saved by the editor, its bytes.
std::vector<uint8_t> saved_picture(TempDir& dir, const std::string& keys) {
    EXPECT_EQ(run_binary({"--keys", keys + "<Alt-R>made<Enter>"}), 3);
    std::vector<uint8_t> bytes = dir.read("made.GRA");
    std::filesystem::remove("made.GRA");
    return bytes;
}

TEST(Watch, FollowsAFolderRenamedOrRemovedAndMadeAgain) {
    TempDir dir;
    std::vector<uint8_t> gra = saved_picture(dir, "3");
    std::filesystem::create_directory("sprites");
    dir.write("sprites/A.GRA", gra);
    Watcher w({"--to", "png", "sprites/*.GRA"});
    EXPECT_EQ(w.line(), counts(1, 0, 1));
    const std::string none = counts(0, 1, 0);  // "no file matches"
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string made;  // the output the next run writes
    };
    const Step steps[] = {
        {"renamed, made again and a file copied in",
         [&] {
             std::filesystem::rename("sprites", "sprites.old");
             std::filesystem::create_directory("sprites");
             dir.write("sprites/N1.GRA", gra);
         },
         "sprites/N1.png"},
        {"removed, made again and a file copied in",
         [&] {
             std::filesystem::remove_all("sprites");
             std::filesystem::create_directory("sprites");
             dir.write("sprites/N2.GRA", gra);
         },
         "sprites/N2.png"},
        {"removed, then made again after a run, then a file copied in",
         [&] {
             std::filesystem::remove_all("sprites");
             EXPECT_EQ(w.line(), none);
             std::filesystem::create_directory("sprites");
             EXPECT_EQ(w.line(), none);
             dir.write("sprites/N3.GRA", gra);
         },
         "sprites/N3.png"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(line_after(w, {none}), counts(1, 0, 1));
        EXPECT_TRUE(dir.exists(step.made));
    }
    EXPECT_EQ(w.end_with(SIGINT), 0);
}

TEST(Watch, SeesFilesArrivingAsHardAndSymbolicLinks) {
    TempDir dir;
    dir.write("X.GRA", saved_picture(dir, "3"));
    std::filesystem::create_directory("sprites");
    std::filesystem::copy_file("X.GRA", "sprites/A.GRA");
    Watcher w({"--to", "png", "sprites/*.GRA"});
    EXPECT_EQ(w.line(), counts(1, 0, 1));
    std::filesystem::create_hard_link("X.GRA", "sprites/HARD.GRA");
    EXPECT_EQ(w.line(), counts(2, 0, 1));
    std::filesystem::create_symlink("../X.GRA", "sprites/SOFT.GRA");
    EXPECT_EQ(w.line(), counts(3, 0, 1));
    EXPECT_EQ(dir.read("sprites/HARD.png"), dir.read("sprites/A.png"));
    EXPECT_EQ(dir.read("sprites/SOFT.png"), dir.read("sprites/A.png"));
    EXPECT_EQ(w.end_with(SIGINT), 0);
}

TEST(Watch, TakesAPatternOfFoldersAsTheBatchDoesAndFollowsFoldersThatCome) {
    TempDir dir;
    std::vector<uint8_t> gra = saved_picture(dir, "3");
    std::filesystem::create_directories("sp/one");
    dir.write("sp/one/A.GRA", gra);
    Watcher w({"--to", "png", "sp/*/*.GRA"});
    EXPECT_EQ(w.line(), counts(1, 0, 1));
    dir.write("sp/one/B.GRA", gra);
    EXPECT_EQ(w.line(), counts(2, 0, 1));
    std::filesystem::create_directory("sp/two");
    dir.write("sp/two/C.GRA", gra);
    EXPECT_EQ(line_after(w, {counts(2, 0, 0)}), counts(3, 0, 1));
    EXPECT_TRUE(dir.exists("sp/two/C.png"));
    std::filesystem::create_directory("sp/.hidden");  // not matched by *, as the batch's patterns do not match it
    dir.write("sp/.hidden/D.GRA", gra);
    dir.write("sp/one/E.GRA", gra);
    EXPECT_EQ(w.line(), counts(4, 0, 1));
    EXPECT_EQ(w.end_with(SIGINT), 0);
}

// Its outputs match its pattern: they are neither inputs of the runs after
// the first nor changes that start a run.
TEST(Watch, LeavesOutItsOwnOutputs) {
    TempDir dir;
    std::vector<uint8_t> gra = saved_picture(dir, "3");
    std::filesystem::create_directory("sp");
    dir.write("sp/A.GRA", gra);
    Watcher w({"--to", "png", "sp/*"});
    EXPECT_EQ(w.line(), counts(1, 0, 1));
    for (const char* name : {"sp/B.GRA", "sp/C.GRA"}) {
        SCOPED_TRACE(name);
        dir.write(name, saved_picture(dir, "5"));
        EXPECT_EQ(w.line(), name[3] == 'B' ? counts(2, 0, 1) : counts(3, 0, 1));
    }
    EXPECT_TRUE(dir.exists("sp/C.png"));
    EXPECT_EQ(w.end_with(SIGINT), 0);
}

TEST(Watch, AFolderThatCannotBeWatchedEndsItWithTheReason) {
    TempDir dir;
    std::filesystem::create_directory("locked");
    std::string err;
    if (::geteuid() == 0) {
        // Root reads every folder: the folder is root's, and another user watches.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
        std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
        EXPECT_EQ(run_binary_as(kNobodyUid, {"convert", "--watch", "--to", "png", "locked/*.GRA"}, &err), 1);
    } else {
        std::filesystem::permissions("locked", std::filesystem::perms::none);
        EXPECT_EQ(run_binary({"convert", "--watch", "--to", "png", "locked/*.GRA"}, &err), 1);
        std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(err, "mosaiko convert: cannot watch locked: Permission denied\n");
}

}  // namespace
