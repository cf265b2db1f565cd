// Key files on the command line: every file that cannot be read is one line
// and status 2, a fault anywhere stops the run before the editor starts, and
// a long file runs as a short one does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/desk/runner.h"
#include "host/desktop/keyfile.h"
#include "platform/memory.h"
#include "support/machine.h"

extern char** environ;

namespace {

using testing_support::run_binary;
using testing_support::TempDir;

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

::testing::AssertionResult one_line_status_2(const std::vector<std::string>& args, const std::string& mentions) {
    std::string err;
    int status = run_binary(args, &err);
    if (status != 2) return ::testing::AssertionFailure() << "status " << status << ": " << err;
    if (err.find(mentions) == std::string::npos)
        return ::testing::AssertionFailure() << "no \"" << mentions << "\" in " << err;
    if (err.find('\n') != err.size() - 1) return ::testing::AssertionFailure() << "not one line: " << err;
    return ::testing::AssertionSuccess();
}

TEST(KeysFile, EveryUnreadableFileIsOneLineNamingFileAndReason) {
    TempDir dir;
    std::filesystem::create_directory("folder");
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"folder", "Is a directory"},
        {"missing.txt", "No such file or directory"},
        {"/proc/self/mem", "Input/output error"},  // opens, then every read fails
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(one_line_status_2({"--keys-file", c.path, "--dump-screen", "s.bin"},
                                      std::string("keys file ") + c.path + ": " + c.reason));
    }
    EXPECT_FALSE(dir.exists("s.bin")) << "the editor did not start";
}

TEST(KeysFile, AFileThisUserMayNotReadIsOneLine) {
    TempDir dir;
    write_text("secret.txt", "5");
    chmod("secret.txt", 0);
    if (geteuid() != 0) {
        EXPECT_TRUE(one_line_status_2({"--keys-file", "secret.txt"}, "secret.txt: Permission denied"));
        return;
    }
    // Root reads anything; another user does not.
    using testing_support::kNobodyUid;
    if (testing_support::run_binary_as(kNobodyUid, {"--version"}) != 0)
        GTEST_SKIP() << "running as root, and setpriv cannot run the program as another user here";
    chmod(dir.path().c_str(), 0755);
    std::string err;
    EXPECT_EQ(testing_support::run_binary_as(kNobodyUid, {"--keys-file", "secret.txt"}, &err), 2) << err;
    EXPECT_NE(err.find("secret.txt: Permission denied"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// Faults far into a file, past the pieces it is read in.
TEST(KeysFile, AFaultAnywhereStopsTheRunBeforeTheEditorStarts) {
    TempDir dir;
    const std::string moves(300000, '~');
    struct Case {
        std::string text;
        const char* mentions;
    } cases[] = {
        {moves + "<Nope>", "position 300001: <Nope> is not a key name"},
        {moves + std::string(1, '\0'), "position 300001: a NUL"},
        {moves + "<Click-1-99>", "position 300001: <Click-1-99>"},
        {moves + "<Enter", "position 300001: '<' starts a key name"},
        {moves.substr(0, 65535) + "<Enter>" + moves + "<Nope>", "position 365543: <Nope>"},
    };
    for (const Case& c : cases) {
        write_text("keys.txt", c.text);
        EXPECT_TRUE(one_line_status_2({"--keys-file", "keys.txt", "--dump-screen", "s.bin"}, c.mentions));
        EXPECT_FALSE(dir.exists("s.bin")) << c.mentions;
    }
}

std::vector<uint8_t> screen_after(const TempDir& dir, const std::string& script) {
    write_text("keys.txt", script);
    EXPECT_EQ(run_binary({"--keys-file", "keys.txt", "--dump-screen", "s.bin"}), 3);
    return dir.read("s.bin");
}

// Left and Right over and over, so that names fall across every place a
// piece of the file can end; the cursor ends where it began. A file with a
// host action is read again as it runs, one of keys alone is kept from its
// check.
std::string left_and_right(std::size_t bytes) {
    std::string moves;
    while (moves.size() < bytes) moves += "<Left><Right>";
    return moves;
}

TEST(KeysFile, ALongFileRunsAsTheShortOneItComesTo) {
    TempDir dir;
    EXPECT_EQ(screen_after(dir, left_and_right(200000) + "7<Click-3-2><Undo>"), screen_after(dir, "7"));
    EXPECT_EQ(screen_after(dir, left_and_right(200000) + "7~5"), screen_after(dir, "7~5"));
}

// The screen after the keys file runs on the desk, as the program's run of a
// keys file does when it needs the desk.
std::vector<uint8_t> screen_on_desk(host::KeyFile& file) {
    host::desk::DeskOptions options;
    options.undo = file.names_undo();
    EXPECT_EQ(host::run_on_desk(file, true, options), host::kSwitchedOffStatus);
    return {platform::screen_memory(), platform::screen_memory() + platform::kScreenBytes};
}

// More keys than are kept are read again as the program takes them; a file
// of as many as are kept, checked in one part or in several, runs from them
// without the file (more keys than the desk is given at a time).
TEST(KeysFile, KeysPastTheKeptOnesAreReadAgainAsTheyRun) {
    TempDir dir;
    const std::string script = left_and_right(500000) + "7~5";
    write_text("keys.txt", script);
    std::string error;
    host::KeyFile past(1000);
    ASSERT_TRUE(past.open("keys.txt", error)) << error;
    EXPECT_FALSE(past.keys_alone());
    host::KeyFile kept(script.size()), kept_in_parts(script.size(), 3);
    ASSERT_TRUE(kept.open("keys.txt", error)) << error;
    ASSERT_TRUE(kept_in_parts.open("keys.txt", error)) << error;
    EXPECT_TRUE(kept.keys_alone());
    EXPECT_TRUE(kept_in_parts.keys_alone());
    std::filesystem::remove("keys.txt");
    const std::vector<uint8_t> want = screen_after(dir, "7~5");
    EXPECT_EQ(screen_on_desk(kept), want);
    EXPECT_EQ(screen_on_desk(kept_in_parts), want);
    write_text("keys.txt", script);
    EXPECT_EQ(screen_on_desk(past), want);
}

// A journal of a session that dragged through many cells, read in the
// file's pieces, checked and then run.
TEST(KeysFile, ALongDragRunsAsItsStraightParts) {
    TempDir dir;
    std::string path = "<Drag", parts;
    for (int k = 1; k <= 16; ++k) path += "-" + std::to_string(k) + "-" + std::to_string(k);
    for (int k = 1; k < 16; ++k)
        parts += "<Drag-" + std::to_string(k) + "-" + std::to_string(k) + "-" + std::to_string(k + 1) + "-" +
                 std::to_string(k + 1) + ">";
    EXPECT_EQ(screen_after(dir, "7" + path + ">"), screen_after(dir, "7" + parts));
}

// Where the process `pid` has read the file `path` up to; -1 when it has it not open.
long read_position(pid_t pid, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code link_ec;
        if (fs::read_symlink(e.path(), link_ec) != fs::path(path)) continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + e.path().filename().string());
        std::string key;
        long pos = -1;
        info >> key >> pos;
        return key == "pos:" ? pos : -1;
    }
    return -1;
}

// What the process `pid` has read so far from all its files, in bytes.
long bytes_read(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// Starts mosaiko on the keys file `path`, its standard error to `out`.
pid_t start_on(const std::string& path, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {MOSAIKO_BINARY, "--keys-file", path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, MOSAIKO_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void write_at(const std::string& path, long position, const std::string& text) {
    std::fstream change(path, std::ios::in | std::ios::out | std::ios::binary);
    change.seekp(position);
    change << text;
}

int exit_status(pid_t pid) {
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, 0), pid);
    EXPECT_TRUE(WIFEXITED(raw));
    return WEXITSTATUS(raw);
}

// Its first piece blanks the picture again and again, which takes the run
// long; the rest moves the cursor.
std::string slow_script() {
    std::string blanks;
    while (blanks.size() < 65536) blanks += "<Alt-B>";
    return blanks + std::string(1000000 - blanks.size(), '~');
}

// The second reading meets a fault the first did not, a bad name written
// into it or its end cut inside a name: the run ends there, with a status of
// its own, not the one for "the editor does not start".
TEST(KeysFile, AFileChangedWhileItRunsHasAStatusOfItsOwn) {
    TempDir dir;
    const std::string path = dir.path() + "/keys.txt";
    const std::string script = slow_script() + "<Click-1-1><Enter>";  // a host action: the file is read again
    struct Case {
        const char* change;
        std::function<void()> make;
        std::string says;
    } cases[] = {
        {"a bad name written in", [&] { write_at(path, 900000, "<Nope>"); }, "position 900001: <Nope>"},
        {"cut inside a name", [&] { std::filesystem::resize_file(path, script.size() - 3); },
         "position " + std::to_string(script.size() - 6) + ": '<' starts a key name that has no closing '>'"},
    };
    for (const Case& c : cases) {
        write_text(path, script);
        std::string out = dir.path() + "/said.txt";
        pid_t pid = start_on(path, out);
        // The check passes through the file a piece at a time, quickly; the
        // run takes a piece at a time as the program reads keys, and stays
        // long at the first: several looks in a row find it there.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int looks_at_first = 0;
        while (looks_at_first < 4 && std::chrono::steady_clock::now() < until) {
            looks_at_first = read_position(pid, path) == 65536 ? looks_at_first + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        bool running = looks_at_first == 4;
        EXPECT_TRUE(running) << c.change << ": the run never stayed at its first piece";
        c.make();
        EXPECT_EQ(exit_status(pid), 5) << c.change;
        std::ifstream said(out);
        std::string line;
        std::getline(said, line);
        EXPECT_NE(line.find("changed while it ran, " + c.says), std::string::npos) << c.change << ": " << line;
    }
}

// Keys alone are kept from the check: the file is closed before the run,
// and a change to it then changes nothing.
TEST(KeysFile, AFileOfKeysAloneRunsAsItWasChecked) {
    TempDir dir;
    const std::string path = dir.path() + "/keys.txt";
    write_text(path, slow_script());
    const std::string out = dir.path() + "/said.txt";
    pid_t pid = start_on(path, out);
    // The check has read the whole file and closed it; the run is still in
    // its blanks.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(bytes_read(pid) >= 1000000 && read_position(pid, path) == -1) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(read_position(pid, path), -1) << "the file stayed open";
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "the run ended before the file was changed";
    write_at(path, 900000, "<Nope>");
    EXPECT_EQ(exit_status(pid), 3) << "the keys ran out, as they were";
    EXPECT_EQ(dir.read("said.txt"), std::vector<uint8_t>{});
}

TEST(KeysFile, APipeIsReadAsAFileIs) {
    TempDir dir;
    std::string cmd = "printf '5<Click-3-2>' | '" MOSAIKO_BINARY "' --keys-file /dev/stdin --dump-screen p.bin";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 3);
    EXPECT_EQ(dir.read("p.bin"), screen_after(dir, "5<Click-3-2>"));
}

}  // namespace
