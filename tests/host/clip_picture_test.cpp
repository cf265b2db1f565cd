// Pictures from the system clipboard as copied cells.
#include <gtest/gtest.h>

#include <vector>

#include "host/desk/clip_picture.h"

namespace {

// The sixteen entries differ in both red and green, so each colour has just one number. Every red
// is a multiple of 16, which the refusal test below relies on.
const platform::Colours kShown = [] {
    platform::Colours c{};
    for (int k = 0; k < 16; ++k) c[k] = {static_cast<uint8_t>(k * 16), static_cast<uint8_t>(255 - k), 7};
    return c;
}();

// A square picture of `size` pixels: colour (i + j) % 16 in cell (i, j), each
// cell a block of size / 16 pixels.
std::vector<uint8_t> picture(int size) {
    std::vector<uint8_t> rgba;
    int block = size / 16;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Dividing by the block size turns a pixel into its cell: at size 48 a block is 3
            // pixels, so pixel (5, 0) is in cell (1, 0) and takes colour 1.
            const platform::Rgb& c = kShown[(x / block + y / block) % 16];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, 0xFF});
        }
    return rgba;
}

TEST(ClipPicture, EachBlockOfAWholeMultipleIsACellOfTheColourItShows) {
    std::string first_row = "0123456789ABCDEF\n";
    for (int size : {16, 48}) {
        std::string why;
        std::vector<uint8_t> rgba = picture(size);
        std::optional<std::string> text = host::clip_text_of_picture(rgba.data(), size, size, kShown, why);
        ASSERT_TRUE(text) << size << ": " << why;
        EXPECT_EQ(text->substr(0, 17), first_row);
        // A row is 16 digits and a newline, so the second row starts at character 17.
        EXPECT_EQ(text->substr(17, 17), "123456789ABCDEF0\n");
        EXPECT_EQ(text->size(), 16u * 17u);
    }
    // A fully transparent pixel is colour 0, whatever its RGB.
    std::vector<uint8_t> rgba = picture(16);
    // This is the alpha byte of the second pixel. Its RGB still shows colour 1, so the text begins
    // 002 instead of 012 only if alpha is looked at first.
    rgba[4 * 1 + 3] = 0;
    std::string why;
    EXPECT_EQ(host::clip_text_of_picture(rgba.data(), 16, 16, kShown, why)->substr(0, 3), "002");
}

TEST(ClipPicture, OtherSizesAndColoursNotShownAreRefusedWithTheReason) {
    // At 64 x 64 the buffer is larger than every size claimed below.
    std::vector<uint8_t> big = picture(64);
    struct Case {
        int width, height;
        const char* mentions;
    } cases[] = {{15, 15, "16 x 16"}, {17, 17, "16 x 16"}, {16, 32, "16 x 16"}, {0, 0, "16 x 16"}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(host::clip_text_of_picture(big.data(), c.width, c.height, kShown, why)) << c.width;
        EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
    }
    std::vector<uint8_t> odd = picture(16);
    // Pixel 37 is column 5 of row 2, colour 7. Its red goes from 112 to 113, which no shown colour
    // has, so a near match must be refused too.
    odd[4 * 37] ^= 1;
    std::string why;
    EXPECT_FALSE(host::clip_text_of_picture(odd.data(), 16, 16, kShown, why));
    EXPECT_NE(why.find("colour"), std::string::npos) << why;
}

}  // namespace
