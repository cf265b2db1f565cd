// Word-array files: 256 little-endian words, column by column.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

using testing_support::pixel;
using testing_support::run_keys;
using testing_support::TempDir;

namespace {

// Colour 12 in the top-left pixel, colour 15 in the bottom-right one.
const std::string kCorners = "c<Left><Up>f";

// Splits each colour into two bytes, low byte first, so 0x0105 becomes 05 01; bits above the
// sixteenth are dropped.
std::vector<uint8_t> words(const std::vector<int>& colours) {
    std::vector<uint8_t> b;
    for (int c : colours) {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    return b;
}

TEST(AscFile, ColumnOrderByteForByte) {
    TempDir dir;
    run_keys(kCorners + "<Alt-A>pic<Enter>");
    std::vector<uint8_t> expected(512, 0);
    expected[0] = 0x0C;
    // Cell (16, 16) is word 255, so its low byte sits at 2 * 255 = 510.
    expected[510] = 0x0F;
    EXPECT_EQ(dir.read("pic.ASC"), expected);
    // the second record is cell (1, 2), the 17th is cell (2, 1)
    run_keys("<Down>3<Up><Right>4<Alt-A>order<Enter>");
    std::vector<uint8_t> order = dir.read("order.ASC");
    ASSERT_EQ(order.size(), 512u);
    EXPECT_EQ(order[2], 3);
    EXPECT_EQ(order[32], 4);
}

TEST(AscFile, SaveAndLoadRoundTrip) {
    TempDir dir;
    // The cursor wraps at the edges: after the f in cell (16, 16), Right reaches (1, 16) for the 7
    // and Down reaches (1, 1), where a replaces the earlier 12 with 10.
    run_keys(kCorners + "<Right>7<Down>a<Alt-A>pic<Enter>");
    std::vector<int> saved;
    for (int y = 11; y <= 26; ++y)
        for (int x = 181; x <= 196; ++x) saved.push_back(pixel(x, y));
    // This run starts with a black picture, so what is compared below can come only from the file.
    run_keys("<Alt-M>pic<Enter>");
    std::vector<int> loaded;
    for (int y = 11; y <= 26; ++y)
        for (int x = 181; x <= 196; ++x) loaded.push_back(pixel(x, y));
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(pixel(15, 15), 10);    // grid cell (1, 1) rebuilt
    EXPECT_EQ(pixel(161, 161), 15);  // grid cell (16, 16)
}

TEST(AscFile, ReplacesAnExistingFileWithoutAsking) {
    TempDir dir;
    // The old file is longer than a save, so the exact comparison also proves that none of its
    // tail survives.
    dir.write("pic.ASC", std::vector<uint8_t>(2000, 0x33));
    run_keys("<Alt-A>pic<Enter>");
    EXPECT_EQ(dir.read("pic.ASC"), std::vector<uint8_t>(512, 0));
    run_keys("<Alt-A>pic.dat<Enter>");
    EXPECT_EQ(dir.read("pic.dat").size(), 512u);
}

TEST(AscFile, LongerFileLoadsFromItsFirst512Bytes) {
    TempDir dir;
    std::vector<int> colours(256, 0);
    colours[0] = 9;
    colours[255] = 0x0105;  // values are handed to the driver as read: low four bits
    std::vector<uint8_t> file = words(colours);
    // The filler would show as colour 14 if anything past byte 512 were used.
    file.resize(700, 0x0E);
    dir.write("big.ASC", file);
    run_keys("<Alt-M>big<Enter>");
    EXPECT_EQ(pixel(181, 11), 9);
    EXPECT_EQ(pixel(196, 26), 5);
    EXPECT_EQ(pixel(181, 12), 0);
}

TEST(AscFile, ShortFileIsRefusedAndNothingIsPainted) {
    TempDir dir;
    dir.write("short.ASC", std::vector<uint8_t>(300, 0x01));
    run_keys("7<Alt-M>short<Enter>");
    EXPECT_EQ(testing_support::text_row(5, 1, 19), " Error is Disk Read");
    // The extra key leaves the error message, so the picture can be examined again.
    run_keys("7<Alt-M>short<Enter>x");
    EXPECT_EQ(pixel(181, 11), 7);
    // Cell (2, 1) is word 16, inside the 300 bytes present, so a partial load would have painted
    // it 1.
    EXPECT_EQ(pixel(182, 11), 0);
}

TEST(AscFile, EmptyNameOnlySwaps) {
    TempDir dir;
    run_keys("<Alt-A><Enter><Alt-M><Enter>");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(AscFile, ExitQuestionSavesAsOftenAsAnsweredYes) {
    TempDir dir;
    // Two y keys come before the first name and one Y before the second; n ends the asking. The
    // files compare equal because nothing is painted between the saves.
    EXPECT_EQ(run_keys("5<Alt-Q>yyone<Enter>Ytwo<Enter>n"), 0);
    EXPECT_EQ(dir.read("one.ASC").size(), 512u);
    EXPECT_EQ(dir.read("two.ASC"), dir.read("one.ASC"));
    EXPECT_EQ(dir.read("one.ASC")[0], 5);
}

TEST(AscFile, FailedCreateIsReportedOnTheTextScreen) {
    TempDir dir;
    run_keys("<Alt-A>nodir/pic<Enter>");
    EXPECT_EQ(testing_support::text_row(5, 1, 20), " Error is UnOpened G");
}

}  // namespace
