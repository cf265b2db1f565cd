// Packed picture files: the 140-byte layout, round trips, the tail, headers.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "files/files.h"
#include "platform/dos/dosfile.h"
#include "support/program.h"

using testing_support::count_colour;
using testing_support::pixel;
using testing_support::run_keys;
using testing_support::shows_text;
using testing_support::TempDir;

namespace {

// Paints cell (1, 1) colour 12, cell (2, 1) colour 5 and cell (16, 16) colour 15.
const std::string kPaint = "c<Right>5<Left><Up><Left>f";

std::vector<uint8_t> picture_of_kpaint() {
    std::vector<uint8_t> bytes(140, 0);
    bytes[0] = 0x40;
    bytes[2] = 0x10;
    bytes[4] = 0xC5;               // row 1: cells 1 and 2
    bytes[4 + 8 * 15 + 7] = 0x0F;  // row 16: cells 15 and 16
    return bytes;
}

std::vector<int> preview() {
    std::vector<int> colours;
    for (int y = 11; y <= 26; ++y)
        for (int x = 181; x <= 196; ++x) colours.push_back(pixel(x, y));
    return colours;
}

TEST(GraFile, LayoutByteForByte) {
    TempDir dir;
    run_keys(kPaint + "<Alt-R>pic<Enter>");
    EXPECT_EQ(dir.read("pic.GRA"), picture_of_kpaint());
    // the prompt and the name are cleared when the save is done
    EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16);
}

TEST(GraFile, SaveAndLoadGiveTheSamePicture) {
    TempDir dir;
    run_keys(kPaint + "<Right>9<Down>a<Alt-R>pic<Enter>");
    std::vector<int> saved = preview();
    std::vector<uint8_t> file = dir.read("pic.GRA");
    run_keys("<Alt-G>pic<Enter>");
    EXPECT_EQ(preview(), saved);
    EXPECT_EQ(dir.read("pic.GRA"), file);  // a load never changes the file
    EXPECT_EQ(pixel(11, 11), 10);          // grid cell (1, 1) rebuilt
    EXPECT_EQ(pixel(169, 169), 15);        // grid cell (16, 16)
    EXPECT_EQ(pixel(180, 11), 14);         // preview frame kept
    EXPECT_EQ(pixel(197, 11), 14);
}

TEST(GraFile, TailOfALoadedFileGoesIntoTheNextSave) {
    TempDir dir;
    std::vector<uint8_t> file = picture_of_kpaint();
    for (int k = 0; k < 8; ++k) file[132 + k] = static_cast<uint8_t>(0xA0 + k);
    file.push_back(0x77);  // bytes after the 140th are not read
    dir.write("tail.gra", file);
    run_keys("<Alt-G>tail.gra<Enter>3<Alt-R>out<Enter><Alt-R>out2<Enter>y");
    std::vector<uint8_t> out = dir.read("out.GRA");
    ASSERT_EQ(out.size(), 140u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(out[132 + k], 0xA0 + k);
    EXPECT_EQ(out[4], 0x35);  // cell (1, 1) painted 3 after the load
    EXPECT_EQ(dir.read("out2.GRA"), out);
}

TEST(GraFile, SmallerHeaderReplacesOnlyItsPart) {
    TempDir dir;
    std::vector<uint8_t> file(140, 0);
    file[0] = 32;  // 8 pixels
    file[2] = 8;   // 8 rows
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 4; ++k) file[4 + 4 * r + k] = 0x99;
    dir.write("small.GRA", file);
    run_keys("<Left><Up>e<Alt-G>small<Enter>");
    EXPECT_EQ(count_colour(181, 11, 188, 18, 9), 64);
    EXPECT_EQ(count_colour(181, 11, 196, 26, 9), 64);
    EXPECT_EQ(pixel(196, 26), 14);   // the bottom-right pixel kept its colour
    EXPECT_EQ(pixel(169, 169), 14);  // and so did its grid cell
    EXPECT_EQ(pixel(85, 85), 9);     // grid cell (8, 8)
    EXPECT_EQ(pixel(95, 95), 0);
}

TEST(GraFile, WiderHeaderDrawsOverTheFrameButTheGridTakesOnlyThePreview) {
    TempDir dir;
    std::vector<uint8_t> file(140, 0);
    file[0] = 4 * 18;  // 18 pixels, 7 rows: 4 + 7 * 9 bytes
    file[2] = 7;
    for (int k = 4; k < 4 + 7 * 9; ++k) file[k] = 0x66;
    dir.write("wide.GRA", file);
    run_keys("<Alt-G>wide<Enter>");
    EXPECT_EQ(count_colour(181, 11, 198, 17, 6), 18 * 7);
    EXPECT_EQ(pixel(197, 11), 6);  // the frame, overdrawn
    EXPECT_EQ(pixel(199, 11), 0);
    EXPECT_EQ(pixel(165, 15), 6);  // grid cell (16, 1)
    EXPECT_EQ(pixel(175, 15), 0);  // nothing right of the grid
    EXPECT_EQ(pixel(15, 85), 0);   // grid cell (1, 8): row 8 was not in the file
}

TEST(GraFile, HostileFilesAreRefusedWithoutDrawing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
        bool narrow;
    };
    const std::vector<uint8_t> whole = picture_of_kpaint();
    Case cases[] = {
        {"short", std::vector<uint8_t>(whole.begin(), whole.begin() + 100), "Gap is 32", false},
        {"empty", {}, "Gap is 140", false},
        {"rows beyond the block", {0x40, 0, 0x20, 0}, "Bad Format", true},
        {"off the screen", {0x40, 0x02, 0x01, 0}, "Bad Format", true},
        {"no width", {0, 0, 0x10, 0}, "Bad Format", true},
        {"no rows", {0x40, 0, 0, 0}, "Bad Format", true},
    };
    for (Case& c : cases) {
        TempDir dir;
        if (c.bytes.size() >= 4 && c.bytes.size() < 140 && c.message[0] == 'B') c.bytes.resize(140, 0xFF);
        dir.write("bad.GRA", c.bytes);
        run_keys("7<Alt-G>bad<Enter>");
        EXPECT_TRUE(shows_text(60, c.narrow ? 24 : 23, c.message, c.narrow ? 4 : 14, c.narrow)) << c.what;
        EXPECT_EQ(pixel(181, 11), 7) << c.what;
        EXPECT_EQ(count_colour(181, 11, 196, 26, 0), 255) << c.what;
        for (uint8_t b : files::BUFFERT50) ASSERT_EQ(b, 0) << c.what;
    }
}

TEST(GraFile, NamesAndDefaults) {
    TempDir dir;
    run_keys("<Alt-R>pic.dat<Enter><Alt-R><Enter>");
    EXPECT_EQ(dir.read("pic.dat").size(), 140u);
    EXPECT_EQ(dir.read(".GRA").size(), 140u);
    run_keys("<Alt-R>C:sub\\pic<Enter>");
    EXPECT_TRUE(shows_text(60, 24, "UnOpened G", 4));
}

TEST(GraFile, FailedWriteLeavesTheOldFileAsItWas) {
    TempDir dir;
    std::vector<uint8_t> old(140, 0x42);
    dir.write("pic.GRA", old);
    platform::dos::Faults faults;
    faults.write_limit = 60;
    // Into a temporary file, then into the old file itself (no temporary
    // file can be made): a full disk leaves the old file either way.
    for (int create_error : {0, EACCES}) {
        SCOPED_TRACE(create_error);
        faults.create_error = create_error;
        platform::dos::set_faults(faults);
        run_keys("5<Alt-R>pic<Enter>y");
        platform::dos::clear_faults();
        EXPECT_EQ(dir.read("pic.GRA"), old);
        EXPECT_TRUE(shows_text(60, 24, "Disk Write", 4));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    faults = {};
    faults.create_error = EACCES;
    platform::dos::set_faults(faults);
    run_keys("5<Alt-R>new<Enter>");
    platform::dos::clear_faults();
    EXPECT_FALSE(dir.exists("new.GRA"));
    EXPECT_TRUE(shows_text(60, 24, "UnOpened O", 4));
}

}  // namespace
