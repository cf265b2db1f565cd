// Helpers the tests share that run the whole program: the editor in this
// process on a key script, and its narrow-font text on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/machine.h"

namespace testing_support {

// Parses the key script, host actions included (failing the test on a bad
// one), and runs the editor on a freshly booted machine, through the desk as
// the command line does. Returns the exit status.
int run_keys(const std::string& keys, bool with_driver = true);

// Whether text position (col, row) of the graphics screen onwards shows the
// text in `colour`: in the program's narrow font, or in the BIOS's own.
::testing::AssertionResult shows_text(int col, int row, const std::string& text, int colour, bool narrow = true);

}  // namespace testing_support
