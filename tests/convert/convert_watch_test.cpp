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

#include <filesystem>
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

TEST(Watch, AFolderThatCannotBeWatchedEndsItWithTheReason) {
    TempDir dir;
    std::string err;
    EXPECT_EQ(run_binary({"convert", "--watch", "--to", "png", "missing/*.GRA"}, &err), 1);
    EXPECT_EQ(err, "mosaiko convert: cannot watch missing: No such file or directory\n");
}

}  // namespace
