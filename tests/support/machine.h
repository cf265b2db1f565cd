// Helpers the tests share that need only the machine: pixel and text checks,
// the real binary run as a user would, and temporary folders (temp_dir.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// Colour number of a graphics pixel.
int pixel(int x, int y);

// How many pixels of the rectangle (corners included) have colour `colour`.
int count_colour(int x1, int y1, int x2, int y2, int colour);

// Whether the cell of text position (col, row) on the graphics screen shows
// the glyph of character code `code` in `colour`, the rest of it colour 0.
::testing::AssertionResult shows_glyph(int col, int row, uint8_t code, int colour);

// The character codes of the text screen's row `row` (from 1), columns from..to.
std::string text_row(int row, int from = 1, int to = 80);

// Runs a command-line invocation of the real binary; returns its exit status
// and collects its standard error (and output, when asked).
int run_binary(const std::vector<std::string>& args, std::string* err = nullptr, std::string* out = nullptr);

// Runs another program, found on the PATH, in the same way.
int run_program(const std::string& program, const std::vector<std::string>& args, std::string* err = nullptr,
                std::string* out = nullptr);

// The same as the user and group `uid` with no other groups (through
// setpriv, so the caller must be root).
int run_binary_as(unsigned uid, const std::vector<std::string>& args, std::string* err = nullptr);

// The same through a command that runs the binary it is given, such as
// "prlimit --fsize=100" for a file-size limit.
int run_binary_through(const std::string& wrapper, const std::vector<std::string>& args, std::string* err = nullptr,
                       std::string* out = nullptr);

// A user with no rights of its own here, for the tests that need a
// permission to be refused while they run as root.
constexpr unsigned kNobodyUid = 65534;

// Puts a dump of screen memory (--dump-screen) into this process's machine,
// for the pixel and text checks.
void load_screen_dump(const std::string& path);

}  // namespace testing_support
