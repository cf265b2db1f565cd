// Pixel and text checks, the real binary.
#include "support/machine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace testing_support {

// Reads pixels and characters back from this process's screen memory, and runs command lines in a
// child shell. The runners differ only in the command prefix they hand to run_command, which
// quotes the arguments, captures both output streams in temporary files and returns the exit
// status. A child's screen is not this process's, so load_screen_dump must copy its dump in before
// the checks can see it.
int pixel(int x, int y) { return platform::get_pixel(x, y); }

int count_colour(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += platform::get_pixel(x, y) == colour;
    return n;
}

::testing::AssertionResult shows_glyph(int col, int row, uint8_t code, int colour) {
    const uint8_t* g = platform::video_bios::glyph(code);
    // Text positions count from 1 and cells from 0, hence the subtractions; the top edge is asked
    // for with the column as well as the row.
    int x0 = platform::video_bios::cell_x(col - 1), y0 = platform::video_bios::cell_y(row - 1, col - 1);
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            // The high bit is the leftmost pixel: b = 0 tests 0x80, b = 7 tests 0x01.
            int want = (g[r] & (0x80 >> b)) ? colour : 0;
            int got = platform::get_pixel(x0 + b, y0 + r);
            if (got != want)
                return ::testing::AssertionFailure() << "cell (" << col << "," << row << ") pixel " << b << "," << r
                                                     << " is " << got << ", not " << want;
        }
    return ::testing::AssertionSuccess();
}

std::string text_row(int row, int from, int to) {
    std::string s;
    const uint8_t* cells = platform::screen_memory();
    // A cell takes two bytes, the character code first, 80 cells to a row: row 2, column 1 is byte
    // 160.
    for (int col = from; col <= to; ++col) s += static_cast<char>(cells[2 * ((row - 1) * 80 + col - 1)]);
    return s;
}

namespace {

// A temporary file's name, and its contents when it goes.
struct Capture {
    char name[32] = "/tmp/mosaiko-output-XXXXXX";
    // mkstemp fills in the X's and creates the file; the shell reopens it by name, so the
    // descriptor is not kept.
    Capture() { close(mkstemp(name)); }
    std::string take() {
        std::ifstream in(name);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::remove(name);
        return text;
    }
};

// The program runs as from a script, away from any display of the user's: a
// window's run refused at start would otherwise say so in a dialog there.
int run_command(std::string cmd, const std::vector<std::string>& args, std::string* err, std::string* out) {
    cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + cmd;
    for (const std::string& a : args) {
        std::string quoted;
        // A single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
        // 'it'\''s'.
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " '" + quoted + "'";
    }
    Capture errors, output;
    cmd += std::string(" </dev/null >") + output.name + " 2>" + errors.name;
    int rc = std::system(cmd.c_str());
    // Both are taken even when the caller wants neither, since take also deletes the file.
    std::string e = errors.take(), o = output.take();
    if (err != nullptr) *err = e;
    if (out != nullptr) *out = o;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

int run_binary(const std::vector<std::string>& args, std::string* err, std::string* out) {
    return run_command("'" MOSAIKO_BINARY "'", args, err, out);
}

int run_binary_through(const std::string& wrapper, const std::vector<std::string>& args, std::string* err,
                       std::string* out) {
    // The wrapper stays unquoted so that the shell splits it into a program and its options.
    return run_command(wrapper + " '" MOSAIKO_BINARY "'", args, err, out);
}

int run_program(const std::string& program, const std::vector<std::string>& args, std::string* err, std::string* out) {
    return run_command("'" + program + "'", args, err, out);
}

int run_binary_as(unsigned uid, const std::vector<std::string>& args, std::string* err) {
    std::string id = std::to_string(uid);
    return run_command("setpriv --reuid=" + id + " --regid=" + id + " --clear-groups '" MOSAIKO_BINARY "'", args, err,
                       nullptr);
}

void load_screen_dump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(platform::screen_memory()), platform::kScreenBytes);
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(platform::kScreenBytes)) << path;
}

}  // namespace testing_support
