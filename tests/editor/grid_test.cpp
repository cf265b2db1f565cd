// The editing screen's fixed figure, painting, the cursor and Blank.
#include <gtest/gtest.h>

#include "editor/screen/grid.h"
#include "editor/screen/screentext.h"
#include "platform/display.h"
#include "platform/video_bios.h"
#include "support/program.h"

using testing_support::count_colour;
using testing_support::pixel;
using testing_support::run_keys;

namespace {

// Colour of the interior of grid cell (i, j), if the whole 9 x 9 interior has one; -1 otherwise.
int cell(int i, int j) {
    int c = pixel(10 * i + 1, 10 * j + 1);
    return count_colour(10 * i + 1, 10 * j + 1, 10 * i + 9, 10 * j + 9, c) == 81 ? c : -1;
}

// Colour of the ring of the cursor box of cell (i, j) if uniform; -1 otherwise.
int ring(int i, int j) {
    int x = 10 * i + 5, y = 10 * j + 5, c = pixel(x - 4, y - 4);
    int n = count_colour(x - 4, y - 4, x + 4, y + 4, c) - count_colour(x - 3, y - 3, x + 3, y + 3, c);
    return n == 32 ? c : -1;
}

TEST(FixedFigure, FrameLinesPreviewFrameSwatchesAndLabels) {
    run_keys("");
    struct Pixel {
        int x, y, colour;
    } pixels[] = {
        {10, 10, 14},  {170, 170, 14}, {10, 170, 14},  {90, 10, 14},  {20, 15, 14},  {160, 99, 14}, {55, 20, 14},
        {99, 160, 14}, {15, 15, 0},    {171, 100, 0},  {180, 10, 14}, {197, 27, 14}, {180, 27, 14}, {197, 10, 14},
        {181, 11, 0},  {196, 26, 0},   {198, 10, 0},   {10, 178, 15}, {16, 186, 15}, {13, 182, 0},  {18, 178, 1},
        {24, 186, 1},  {130, 180, 15}, {136, 186, 15}, {137, 182, 0}, {50, 182, 5},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // 16 + 16 lines of 161 pixels, crossing at 17 x 17 points
    EXPECT_EQ(count_colour(10, 10, 170, 170, 14), 34 * 161 - 17 * 17);
    // the labels name the swatches in colour 14 on row 25
    const char* labels = "0123456789ABCDEF";
    for (int k = 0; k < 16; ++k) {
        const uint8_t* g = platform::video_bios::glyph(editor::FONTCODE(labels[k]));
        int x0 = 8 * (k + 1);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) ASSERT_EQ(pixel(x0 + c, 192 + r), (g[r] & (0x80 >> c)) ? 14 : 0) << k;
    }
}

TEST(Painting, ColourKeysPaintTheCellAndItsPreviewPixel) {
    struct Case {
        const char* keys;
        int i, j, colour;
    } cases[] = {
        {"7", 1, 1, 7},    {"a", 1, 1, 10},       {"F", 1, 1, 15}, {"<Right><Down>c", 2, 2, 12},
        {"~~3", 1, 15, 3}, {"<Left>9", 16, 1, 9},
    };
    for (const Case& c : cases) {
        run_keys(c.keys);
        EXPECT_EQ(cell(c.i, c.j), c.colour) << c.keys;
        EXPECT_EQ(pixel(180 + c.i, 10 + c.j), c.colour) << c.keys;
        EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 255) << c.keys;
    }
}

TEST(Cursor, WrapsAroundAtAllFourEdges) {
    struct Case {
        const char* keys;
        uint16_t x, y;
    } cases[] = {
        {"<Left>", 165, 15},
        {"<Left><Right>", 15, 15},
        {"<Up>", 15, 165},
        {"<Up><Down>", 15, 15},
        {"<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><"
         "Right>",
         15, 15},
        {"````````````````", 15, 15},
        {"<Left><Up>", 165, 165},
    };
    for (const Case& c : cases) {
        run_keys(c.keys);
        EXPECT_EQ(editor::GRIDX, c.x) << c.keys;
        EXPECT_EQ(editor::GRIDY, c.y) << c.keys;
    }
}

TEST(Cursor, BoxColourFollowsTheColourNumber) {
    run_keys("<Right>");
    EXPECT_EQ(ring(2, 1), 4);  // on colour 0
    EXPECT_EQ(pixel(25, 15), 0);
    run_keys("4<Right>");  // cell (2, 1) is colour 0, cell (1, 1) colour 4
    EXPECT_EQ(ring(2, 1), 4);
    EXPECT_EQ(cell(1, 1), 4);
    run_keys("4<Right><Left>");
    EXPECT_EQ(ring(1, 1), 0);  // on colour 4 the box is colour 0
    EXPECT_EQ(pixel(15, 15), 4);
    // the palette does not change the choice
    run_keys("<F3>0<Right><Left>");
    EXPECT_EQ(ring(1, 1), 4);
}

TEST(Cursor, MovingAwayLeavesNoTrace) {
    // every cell but the cursor's shows its preview colour, wholly
    for (const char* keys : {"<Right><Right>", "<Right>6<Right>", "<Down>0<Down>", "<Right>e<Left><Right><Right>",
                             "9<Down>9<Right>9<Up>"}) {
        run_keys(keys);
        for (int i = 1; i <= 16; ++i)
            for (int j = 1; j <= 16; ++j) {
                if (10 * i + 5 == editor::GRIDX && 10 * j + 5 == editor::GRIDY) continue;
                ASSERT_EQ(cell(i, j), pixel(180 + i, 10 + j)) << keys << " cell " << i << "," << j;
            }
    }
}

TEST(Cursor, PaintHidesTheBoxAndTheNextMoveKeepsThePaint) {
    run_keys("<Right>8");
    EXPECT_EQ(cell(2, 1), 8);
    run_keys("<Right>8<Right>");
    EXPECT_EQ(cell(2, 1), 8);
    EXPECT_EQ(ring(3, 1), 4);
    run_keys("<Right>0");  // paint with 0 removes the box as well
    EXPECT_EQ(cell(2, 1), 0);
}

TEST(Blank, ClearsPictureGridAndSampleAreaButKeepsTheCursor) {
    run_keys("5<Right>6<Down>7<Alt-P><Alt-B>");
    EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 256);
    EXPECT_EQ(count_colour(180, 30, 196, 106, 0), 17 * 77);
    for (int i = 1; i <= 16; ++i)
        for (int j = 1; j <= 16; ++j) ASSERT_EQ(cell(i, j), 0) << i << "," << j;
    EXPECT_EQ(editor::GRIDX, 25);
    EXPECT_EQ(editor::GRIDY, 25);
    EXPECT_EQ(count_colour(10, 10, 170, 170, 14), 34 * 161 - 17 * 17);
    run_keys("5<Right>6<Down>7<Alt-B>b");
    EXPECT_EQ(cell(2, 2), 11);
    EXPECT_EQ(pixel(182, 12), 11);
}

}  // namespace
