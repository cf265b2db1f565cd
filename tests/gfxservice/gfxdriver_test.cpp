// The resident graphics driver, reached through the program's binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "gfxservice/dizerero.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "support/machine.h"

using namespace gfxservice;
using testing_support::count_colour;
using testing_support::pixel;

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::boot_machine();
        GRAFACTION(2);
    }
};

TEST_F(DriverTest, AnswersPresenceAndSwitchesModes) {
    EXPECT_EQ(GRAPHICSPRESENT(0), 0xDEAD);
    EXPECT_EQ(platform::display().mode, platform::VideoMode::Graphics320x200);
    platform::screen_memory()[100] = 0x55;
    GRAFACTION(3);
    EXPECT_EQ(platform::display().mode, platform::VideoMode::Text80x25);
    GRAFACTION(2);
    for (std::size_t i = 0; i < platform::kScreenBytes; ++i) ASSERT_EQ(platform::screen_memory()[i], 0) << i;
}

TEST(DriverAbsent, PresenceGetsNoAnswerAndDrawingDoesNothing) {
    platform::boot_machine({false});
    EXPECT_NE(GRAPHICSPRESENT(0), 0xDEAD);
    GRAFACTION(2);
    EXPECT_EQ(platform::display().mode, platform::VideoMode::Text80x25);
}

TEST_F(DriverTest, BoxesCoverBothCornersAndOutlineOnlyTheEdge) {
    FILLBOX(10, 20, 14, 22, 7);
    EXPECT_EQ(count_colour(0, 0, 319, 199, 7), 5 * 3);
    EXPECT_EQ(pixel(10, 20), 7);
    EXPECT_EQ(pixel(14, 22), 7);
    DRAWBOX(100, 100, 104, 104, 9);
    EXPECT_EQ(count_colour(100, 100, 104, 104, 9), 16);
    EXPECT_EQ(pixel(102, 102), 0);
    EXPECT_EQ(pixel(104, 100), 9);
    // colour numbers are cut to their low four bits
    FILLBOX(0, 0, 0, 0, 0x13);
    EXPECT_EQ(pixel(0, 0), 3);
}

// Boxes are written a byte or a row at a time where they can be. Each is checked
// against the same box set pixel by pixel over a screen full of different
// nibbles: every pairing of odd and even edges, single pixels, lines and
// columns one pixel wide, runs of whole bytes of many lengths, nine-row
// boxes starting in each bank, boxes given
// corner-first the wrong way round, boxes clipped at each edge of the
// screen or wholly off it, and the whole screen.
TEST_F(DriverTest, FilledAndOutlinedBoxesSetExactlyThePixelsOfTheBox) {
    struct Case {
        int x1, y1, x2, y2;
        // clang-format off
    } cases[] = {
        {10, 5, 13, 6},     {11, 5, 13, 6},     {10, 5, 14, 6},       {11, 5, 14, 6},     {11, 5, 11, 5},
        {12, 5, 12, 5},     {11, 5, 12, 5},     {13, 7, 10, 4},       {20, 3, 20, 40},    {21, 3, 21, 40},
        {30, 9, 47, 9},     {31, 9, 46, 9},     {100, 100, 101, 101}, {11, 11, 19, 19},   {-5, -3, 2, 1},
        {317, 197, 330, 210}, {-4, 50, 6, 60},  {315, 50, 325, 60},   {50, -4, 60, 6},    {50, 195, 60, 205},
        {-9, -9, -1, -1},   {320, 0, 330, 10},  {0, 200, 10, 210},    {0, 0, 319, 199},   {-1, -1, 320, 200},
        // runs of 5, 6, 8, 15, 16 and 17 whole bytes
        {40, 20, 49, 21},   {40, 22, 51, 23},   {40, 24, 55, 25},     {40, 26, 69, 27},   {41, 28, 74, 29},
        {40, 30, 73, 31},
        // up to sixteen pixels from an even pixel, or fifteen from an odd one, and one more; at the
        // screen's right and bottom edges, where a row's bytes end its line and screen memory
        {0, 0, 15, 15},     {2, 3, 17, 3},      {2, 4, 18, 5},        {1, 0, 15, 3},      {1, 6, 16, 9},
        {304, 196, 319, 199}, {305, 190, 319, 199}, {318, 199, 319, 199}, {319, 0, 319, 199}, {7, 8, 7, 30},
        // nine rows (the cursor's box, a painted cell) from each of the four banks, at the bottom edge
        {11, 12, 19, 20},   {11, 13, 19, 21},   {10, 14, 18, 22},     {12, 15, 26, 23},   {304, 191, 319, 199},
    };
    // clang-format on
    using Reference = std::array<uint8_t, platform::kScreenBytes>;
    auto reference_pixel = [](Reference& screen, int x, int y, int colour) {
        if (x < 0 || x >= 320 || y < 0 || y >= 200) return;
        uint8_t& b = screen[platform::pixel_offset(x, y)];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | colour) : static_cast<uint8_t>((b & 0x0F) | colour << 4);
    };
    for (const Case& c : cases) {
        for (bool outline : {false, true}) {
            platform::boot_machine();
            GRAFACTION(2);
            for (std::size_t i = 0; i < platform::kScreenBytes; ++i)
                platform::screen_memory()[i] = static_cast<uint8_t>(i * 37 + 11);
            Reference expected{};
            std::copy_n(platform::screen_memory(), expected.size(), expected.begin());
            const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
            const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    if (!outline || x == left || x == right || y == top || y == bottom)
                        reference_pixel(expected, x, y, 6);
            if (outline) DRAWBOX(c.x1, c.y1, c.x2, c.y2, 6);
            else FILLBOX(c.x1, c.y1, c.x2, c.y2, 6);
            for (std::size_t i = 0; i < platform::kScreenBytes; ++i)
                ASSERT_EQ(platform::screen_memory()[i], expected[i])
                    << (outline ? "outline " : "box ") << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                    << ", screen byte " << i;
        }
    }
}

TEST_F(DriverTest, LinesAndPointsDrawInTheSetColour) {
    SETCOLOR(5, 1);
    LINE(30, 40, 30, 44);
    LINE(50, 60, 47, 60);
    POINT(200, 150);
    EXPECT_EQ(count_colour(30, 40, 30, 44, 5), 5);
    EXPECT_EQ(count_colour(47, 60, 50, 60, 5), 4);
    EXPECT_EQ(pixel(200, 150), 5);
    EXPECT_EQ(PGETCOLOR(200, 150), 5);
    LINE(0, 0, 10, 10);  // slanted lines are not drawn
    EXPECT_EQ(count_colour(0, 0, 10, 10, 5), 0);
    EXPECT_EQ(count_colour(0, 0, 319, 199, 5), 10);
}

TEST_F(DriverTest, DrawingOffTheScreenIsClipped) {
    FILLBOX(-5, -5, 2, 2, 6);
    FILLBOX(318, 198, 400, 400, 6);
    EXPECT_EQ(count_colour(0, 0, 319, 199, 6), 9 + 4);
    EXPECT_EQ(PGETCOLOR(-1, 0), 0);
    EXPECT_EQ(PGETCOLOR(320, 0), 0);
}

struct Picture {
    std::array<uint8_t, 140> bytes{};
};

TEST_F(DriverTest, GetThenPutReplaceRestoresThePixelsExactly) {
    for (int y = 11; y <= 26; ++y)
        for (int x = 181; x <= 196; ++x) platform::set_pixel(x, y, (x * 3 + y * 5) % 16);
    static Picture pic;
    GET(181, 11, 196, 26, platform::SEG(pic), platform::OFS(pic));
    EXPECT_EQ(pic.bytes[0] | pic.bytes[1] << 8, 16);
    EXPECT_EQ(pic.bytes[2] | pic.bytes[3] << 8, 16);
    PUT(41, 51, 2, platform::SEG(pic), platform::OFS(pic));
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) ASSERT_EQ(pixel(41 + i, 51 + j), pixel(181 + i, 11 + j)) << i << "," << j;
    EXPECT_EQ(pixel(40, 51), 0);
    EXPECT_EQ(pixel(57, 51), 0);
}

TEST_F(DriverTest, PutWaysCombineWithTheScreen) {
    struct Case {
        int way, screen, picture, expected;
    } cases[] = {
        {1, 0b1010, 0b0110, 0b1110}, {2, 0b1010, 0b0110, 0b0110}, {3, 0b1010, 0b0110, 0b1100},
        {4, 0b1010, 0b0110, 0b0010}, {5, 0b1010, 0b0110, 0b1001}, {7, 0b1010, 0b0110, 0b1010},
    };
    static Picture pic;
    for (const Case& c : cases) {
        platform::set_pixel(5, 5, c.picture);
        GET(5, 5, 5, 5, platform::SEG(pic), platform::OFS(pic));
        platform::set_pixel(100, 100, c.screen);
        PUT(100, 100, c.way, platform::SEG(pic), platform::OFS(pic));
        EXPECT_EQ(pixel(100, 100), c.expected) << "way " << c.way;
    }
}

TEST_F(DriverTest, GetAndPutStayInsideTheBlockTheyAreGiven) {
    static std::array<uint8_t, 20> small{};
    small.fill(0xAB);
    GET(0, 0, 15, 15, platform::SEG(small), platform::OFS(small));  // needs 132 bytes
    for (uint8_t b : small) EXPECT_EQ(b, 0xAB);
    // a header that claims more rows than the block holds is not drawn
    small = {16, 0, 16, 0};
    PUT(0, 0, 2, platform::SEG(small), platform::OFS(small));
    EXPECT_EQ(count_colour(0, 0, 319, 199, 0), 320 * 200);
}

TEST_F(DriverTest, PaletteOperations) {
    static int16_t table[16];
    for (int k = 0; k < 16; ++k) table[k] = static_cast<int16_t>(15 - k);
    PALETTEUSING(platform::SEG(table), platform::OFS(table));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(platform::display().palette[k], 15 - k);
    SETPALETTE(3, 12);
    EXPECT_EQ(platform::display().palette[3], 12);
    EXPECT_EQ(platform::display().palette[4], 11);
    RESETPALETTE();
    EXPECT_EQ(platform::display().palette, platform::default_palette());
    // the palette survives a trip to the text mode and back
    SETPALETTE(1, 14);
    GRAFACTION(3);
    GRAFACTION(2);
    EXPECT_EQ(platform::display().palette[1], 14);
}

}  // namespace
