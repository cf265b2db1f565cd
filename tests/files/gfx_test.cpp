// Driver picture files and the sample display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dosfile.h"
#include "support/program.h"

using testing_support::count_colour;
using testing_support::pixel;
using testing_support::run_keys;
using testing_support::shows_text;
using testing_support::TempDir;

namespace {

// Left from column 1 and Up from row 1 wrap round, which takes the cursor from (1, 1) to (16, 16)
// for the f.
const std::string kPaint = "c<Right>5<Left><Up><Left>f";

// Gives the colour of cell (i, j) in the small picture, counted from 1: cell (16, 16) is pixel
// (196, 26).
int preview(int i, int j) { return pixel(180 + i, 10 + j); }

TEST(GfxFile, CompleteSaveIs140BytesAndLoadsBack) {
    TempDir dir;
    run_keys(kPaint + "<Alt-S>pic<Enter>");
    std::vector<uint8_t> file = dir.read("pic.GFX");
    ASSERT_EQ(file.size(), 140u);
    EXPECT_EQ(file[0], 16);  // width, then height, in pixels
    EXPECT_EQ(file[2], 16);
    // Two pixels share a byte with the left one in the high half, so colours 12 and 5 give 0xC5.
    EXPECT_EQ(file[4], 0xC5);
    // the capture is shown at y 31 with way 2, and XORed at y 71 after the write
    EXPECT_EQ(pixel(181, 31), 12);
    // The bottom-right pixel of the capture lies 15 right of and 15 below its corner at (181, 31).
    EXPECT_EQ(pixel(196, 46), 15);
    EXPECT_EQ(pixel(181, 71), 12);
    EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16);

    run_keys("<Alt-L>pic<Enter>");
    EXPECT_EQ(preview(1, 1), 12);
    EXPECT_EQ(preview(2, 1), 5);
    EXPECT_EQ(preview(16, 16), 15);
    EXPECT_EQ(pixel(25, 15), 5);  // grid rebuilt
    // Three of the 256 cells are painted, which leaves 253 black.
    EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 253);
}

TEST(GfxFile, OnlyTheFirst140BytesAreRead) {
    TempDir dir;
    run_keys(kPaint + "<Alt-S>pic<Enter>");
    std::vector<uint8_t> file = dir.read("pic.GFX");
    // Resizing keeps the saved 140 bytes and adds 260 of 0xFF, which would appear as colour 15 if
    // they were drawn.
    file.resize(400, 0xFF);
    dir.write("long.GFX", file);
    run_keys("<Alt-L>long<Enter>");
    EXPECT_EQ(preview(1, 1), 12);
    EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 253);
}

// The gap is the number of bytes missing from 140, so a file of 100 bytes reports 40. The 7
// painted before the load must remain the only coloured cell.
TEST(GfxFile, ShortFileGivesTheGapAndKeepsThePicture) {
    struct Case {
        std::size_t size;
        const char* gap;
    } cases[] = {{100, "Gap is 40"}, {0, "Gap is 140"}, {139, "Gap is 1"}};
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("short.GFX", std::vector<uint8_t>(c.size, 0x10));
        run_keys("7<Alt-L>short<Enter>");
        EXPECT_TRUE(shows_text(60, 23, c.gap, 14, false)) << c.size;
        EXPECT_EQ(preview(1, 1), 7);
        EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 255);
    }
}

// A picture needs its width halved and rounded up, times its height, and that must be from 1 to
// 136 bytes, the 140 less the header. 16 x 17 needs 8 * 17 = 136 and loads; 17 x 16 needs 9 * 16 =
// 144 and is refused, although its 272 pixels would fit if rows were packed without rounding. The
// 0xFFFF sizes matter because 0xFFFF + 1 wraps to 0 in 16 bits.
TEST(GfxFile, AHeaderThatDoesNotFitTheBufferIsABadFormat) {
    struct Case {
        uint16_t width, height;
        bool loads;
    } cases[] = {
        {0, 0, false},      {100, 100, false},  {0, 16, false}, {16, 0, false}, {17, 16, false}, {16, 18, false},
        {0xFFFF, 1, false}, {1, 0xFFFF, false}, {16, 17, true}, {8, 4, true},   {272, 1, true},  {1, 136, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TempDir dir;
        // With 0x99 both pixels of a byte are colour 9, so a loaded picture differs from the
        // painted 7 whatever its width.
        std::vector<uint8_t> file(140, 0x99);
        file[0] = c.width & 0xFF, file[1] = c.width >> 8;
        file[2] = c.height & 0xFF, file[3] = c.height >> 8;
        dir.write("odd.GFX", file);
        run_keys("7<Alt-L>odd<Enter>");
        EXPECT_EQ(preview(1, 1), c.loads ? 9 : 7);
        EXPECT_EQ(pixel(15, 15), c.loads ? 9 : 7);  // the grid follows the preview
        if (c.loads) {
            EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16);
        } else {
            EXPECT_TRUE(shows_text(60, 24, "Bad Format", 4));
            EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 255);
            // A refused picture must not have spilled below the preview either.
            EXPECT_EQ(count_colour(180, 27, 319, 199, 9), 0);
        }
    }
}

TEST(GfxFile, OverwriteAnsweredNoLeavesFileAndScreen) {
    for (const char* answer : {"n", "q"}) {
        TempDir dir;
        std::vector<uint8_t> old(140, 0x21);
        dir.write("pic.GFX", old);
        // This run measures how much colour 7 the sample alone leaves, as the baseline for the
        // refused save.
        run_keys("7<Alt-P>");
        int sample = count_colour(180, 30, 196, 106, 7);
        run_keys(std::string("7<Alt-P><Alt-S>pic<Enter>") + answer);
        EXPECT_EQ(dir.read("pic.GFX"), old);
        // A completed save draws its capture in this area, so an unchanged count shows that the
        // refusal came before any drawing.
        EXPECT_EQ(count_colour(180, 30, 196, 106, 7), sample);
        EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16);
    }
}

TEST(GfxFile, ErrorsInTheMessageArea) {
    TempDir dir;
    run_keys("<Alt-L>none<Enter>");
    EXPECT_TRUE(shows_text(60, 24, "NoSuchFile", 4));
    platform::dos::Faults faults;
    // The write stops after 100 of the 140 bytes, hence the gap of 40, and the incomplete file
    // must not be left behind.
    faults.write_limit = 100;
    platform::dos::set_faults(faults);
    run_keys("<Alt-S>full<Enter>");
    // Cleared right after the run so that the limit cannot affect later tests.
    platform::dos::clear_faults();
    EXPECT_TRUE(shows_text(60, 23, "Gap is 40", 14, false));
    EXPECT_FALSE(dir.exists("full.GFX"));
}

TEST(Sample, FourWaysOneAboveTheOther) {
    TempDir dir;
    // cell (1, 1) colour 12, cell (2, 1) colour 5 over a sample area of colour 0
    run_keys("c<Right>5<Alt-P>");
    // The four copies start 20 rows apart, at y 30, 50, 70 and 90. The inverse is 15 minus the
    // colour: 12 gives 3, 5 gives 10 and 0 gives 15.
    struct Pixel {
        int x, y, colour;
    } pixels[] = {
        {181, 30, 12},  {182, 30, 5},  {183, 30, 0},   // OR onto 0
        {181, 50, 12},  {182, 50, 5},                  // XOR onto 0
        {181, 70, 0},   {182, 70, 0},                  // AND onto 0
        {181, 90, 3},   {182, 90, 10}, {183, 90, 15},  // the inverse
        {196, 105, 15}, {180, 30, 0},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // a second sample draws over the first: XOR brings the second copy back to 0
    run_keys("c<Right>5<Alt-P><Alt-P>");
    // 12 XOR 12 is 0, while OR of 12 with itself stays 12. The count of two copies also relies on
    // each run starting with a fresh screen.
    EXPECT_EQ(pixel(181, 50), 0);
    EXPECT_EQ(pixel(181, 30), 12);
    EXPECT_EQ(pixel(181, 11), 12);
    EXPECT_EQ(pixel(15, 15), 12);
}

}  // namespace
