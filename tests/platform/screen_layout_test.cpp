// Where pixels and text cells fall in screen memory and on the screen.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video_bios.h"
#include "support/machine.h"

namespace {

TEST(ScreenAddress, InterleavedBanksAndNibbles) {
    struct Case {
        int x, y, offset;
    } cases[] = {
        {0, 0, 0x0000},
        {1, 0, 0x0000},
        {2, 0, 0x0001},
        {319, 0, 159},
        {0, 1, 0x2000},
        {0, 2, 0x4000},
        {0, 3, 0x6000},
        {0, 4, 0x00A0},
        {181, 11, 0x6000 + 160 * 2 + 90},
        {319, 199, 0x6000 + 160 * 49 + 159},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::pixel_offset(c.x, c.y), c.offset) << c.x << "," << c.y;

    platform::boot_machine();
    platform::enter_graphics_mode();
    // Two neighbours share one byte: the even x takes the high four bits and the odd x the low
    // four, which gives A5h without either write disturbing the other.
    platform::set_pixel(180, 11, 0xA);
    platform::set_pixel(181, 11, 0x5);
    EXPECT_EQ(platform::screen_memory()[platform::pixel_offset(180, 11)], 0xA5);
}

TEST(ScreenAddress, LineStepWrapsFromTheLastBankToTheNextLine) {
    // add 2000h, and past 8000h take 7F60h off: that must land on the next line
    for (int y = 0; y < 199; ++y) {
        for (int x : {0, 181, 319}) {
            int step = platform::pixel_offset(x, y) + 0x2000;
            if (step >= 0x8000) step -= 0x7F60;
            ASSERT_EQ(step, platform::pixel_offset(x, y + 1)) << x << "," << y;
        }
    }
}

TEST(TextCells, GraphicsModePlacementKeepsEightyColumns) {
    struct Case {
        int col, row, x, y;
    } cases[] = {
        {1, 1, 0, 0},       {40, 1, 312, 0},  {41, 1, 0, 4},      {60, 23, 152, 180}, {69, 24, 224, 188},
        {20, 24, 152, 184}, {65, 2, 192, 12}, {80, 21, 312, 164}, {2, 25, 8, 192},
    };
    // The table counts from 1 as GOTOXY does, the functions from 0. Columns 41 to 80 reuse the x
    // of columns 1 to 40, four pixels lower: column 60, row 23 gives x = 8 * (59 - 40) = 152 and y
    // = 8 * 22 + 4 = 180.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::video_bios::cell_x(c.col - 1), c.x) << c.col;
        EXPECT_EQ(platform::video_bios::cell_y(c.row - 1, c.col - 1), c.y) << c.col << "," << c.row;
    }
}

TEST(TextCells, BiosWriteFillsTheWholeCell) {
    platform::boot_machine();
    platform::enter_graphics_mode();
    platform::crt::DIRECTVIDEO = false;
    // The cell is first filled with 9, so the check below can tell background pixels written as 0
    // from pixels left alone.
    for (int y = 180; y < 188; ++y)
        for (int x = 152; x < 160; ++x) platform::set_pixel(x, y, 9);
    platform::crt::GOTOXY(60, 23);
    platform::crt::TEXTCOLOR(12);
    platform::crt::WRITECHAR('H');
    const uint8_t* glyph = platform::video_bios::glyph('H');
    // Bit 7 of a glyph row is its leftmost pixel, hence 80h shifted right by the column.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(testing_support::pixel(152 + c, 180 + r), (glyph[r] & (0x80 >> c)) ? 12 : 0);
    EXPECT_EQ(platform::crt::WHEREX(), 61);
}

TEST(TextCells, DirectVideoWritesTextCellsEvenOnTheGraphicsScreen) {
    platform::boot_machine();
    platform::enter_text_mode();
    platform::crt::DIRECTVIDEO = true;
    platform::crt::GOTOXY(3, 2);
    platform::crt::TEXTCOLOR(14);
    platform::crt::WRITE("Hi");
    EXPECT_EQ(testing_support::text_row(2, 3, 4), "Hi");
    // A text cell is a character byte followed by an attribute byte, 80 cells to a row. Row 2,
    // column 3 is cell 82, so its attribute is at 165; the low four bits are the foreground.
    EXPECT_EQ(platform::screen_memory()[2 * (80 + 2) + 1] & 15, 14);
}

}  // namespace
