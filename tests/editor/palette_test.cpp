// Rotation on the function keys, one register with Alt-D, and Reset.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "editor/command/palette.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "support/program.h"

using testing_support::run_keys;

namespace {

// The tests type commands into the editor and then read the display's palette registers, comparing
// all sixteen with a table worked out here. Function keys load a whole rotation, Alt-D asks for a
// register and then a value, and Alt-T restores the defaults. None of these may touch screen
// memory, and the program's own table CLRREGISTER keeps the last rotation even after a reset.
platform::PaletteRegisters palette() { return platform::display().palette; }

// The cycle has 15 steps for 16 registers, so register 15 repeats register 0 and the value 15
// never occurs. With k = 14, register 0 holds 14, register 1 holds 15 % 15 = 0 and register 15
// holds 29 % 15 = 14.
platform::PaletteRegisters rotation(int k) {
    platform::PaletteRegisters p{};
    for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>((k + i) % 15);
    return p;
}

std::vector<uint8_t> screen() {
    return {platform::screen_memory(), platform::screen_memory() + platform::kScreenBytes};
}

TEST(Rotation, TablesOfTheKeys) {
    struct Case {
        const char* keys;
        int rotation;
    } cases[] = {
        {"<Ext-3A>", 0}, {"<F1>", 1}, {"<F10>", 10}, {"<Shift-F1>", 11}, {"<Shift-F4>", 14}, {"<Shift-F5>", 15},
    };
    for (const Case& c : cases) {
        run_keys(c.keys);
        EXPECT_EQ(palette(), rotation(c.rotation)) << c.keys;
        EXPECT_EQ(palette()[15], palette()[0]) << c.keys;
    }
    // A full turn of 15 equals no turn, so Shift-F5 gives the same colours as the key with scan
    // code 3A.
    EXPECT_EQ(rotation(0), rotation(15));
    const platform::PaletteRegisters one = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1};
    EXPECT_EQ(rotation(1), one);
}

TEST(Rotation, ChangesNoPixel) {
    run_keys("5<Right>c");
    std::vector<uint8_t> before = screen();
    // The 3 and 7 answer Alt-D's two questions. Taken as paint keys, they would alter the picture
    // and fail the comparison.
    run_keys("5<Right>c<F4><Shift-F2><Alt-D>37<Alt-T>");
    EXPECT_EQ(screen(), before);
}

TEST(OneRegister, AnswerKeys) {
    struct Case {
        const char* keys;
        int reg, value;  // -1: nothing changed
    } cases[] = {
        {"<Alt-D>f0", 15, 0},
        {"<Alt-D>0f", 0, 15},
        {"<Alt-D>37", 3, 7},
        {"<Alt-D>AF3b", 3, 11},  // upper case is ignored at both questions
        {"<Alt-D>Q", -1, 0},
        {"<Alt-D>q", -1, 0},
        {"<Alt-D>3q", -1, 0},
        {"<Alt-D>3Q5", 3, 5},  // at "Value?" only q leaves
        {"<Alt-D>2g<Enter><F1>9", 2, 9},
        {"<Alt-D><Alt-B>c", 0, 12},  // Alt-B's scan code is "0"
        {"<Alt-D>1<Alt-B>", 1, 0},
        {"<Alt-D><Ext-51>", -1, 0},  // PgDn: its scan code is "Q"
    };
    for (const Case& c : cases) {
        run_keys(c.keys);
        // Comparing the whole palette also catches side effects: in "2g<Enter><F1>9" the F1 must
        // be swallowed by the value question and not start a rotation. Leaving at either question,
        // as in "3q", must change no register.
        platform::PaletteRegisters want = platform::default_palette();
        if (c.reg >= 0) want[c.reg] = static_cast<uint8_t>(c.value);
        EXPECT_EQ(palette(), want) << c.keys;
    }
}

TEST(OneRegister, PromptsAndTheirEnd) {
    // a completed command clears the message area; a left one leaves the prompt
    run_keys("<Alt-D>12");
    // The rectangle is six character cells wide and one high, the room a six-letter prompt takes,
    // and 5 is the prompt's colour.
    EXPECT_EQ(testing_support::count_colour(152, 184, 199, 191, 5), 0);
    run_keys("<Alt-D>1");
    EXPECT_GT(testing_support::count_colour(152, 184, 199, 191, 5), 0);
    run_keys("<Alt-D>Q");
    EXPECT_GT(testing_support::count_colour(152, 184, 199, 191, 5), 0);
}

TEST(Reset, BringsBackTheDefaultColours) {
    for (const char* keys : {"<F7><Alt-T>", "<Alt-D>5a<Alt-T>", "<Shift-F3><Alt-D>09<Alt-T>"}) {
        run_keys(keys);
        EXPECT_EQ(palette(), platform::default_palette()) << keys;
    }
    // the rotation table keeps its entries over a reset
    run_keys("<F2><Alt-T>");
    // The last run left rotation 2 in the table, 2, 3 and so on up to 14, then 0, 1, 2, although
    // Alt-T has already put the default colours on the display.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(editor::CLRREGISTER[i], (2 + i) % 15);
}

TEST(CharToInt, DigitsAndLowerCaseLetters) {
    const char keys[] = "0123456789abcdef";
    for (int v = 0; v < 16; ++v) EXPECT_EQ(editor::CHARTOINT(keys[v]), v);
}

}  // namespace
