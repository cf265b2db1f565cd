// Whole multiples of the frame, and where a part of the picture lands.
#include <gtest/gtest.h>

#include "host/window/window_view.h"

namespace {

using host::Rect;

::testing::AssertionResult is(const Rect& got, const Rect& want) {
    if (got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") " << got.w << " x " << got.h;
}

TEST(WindowScale, WholeMultiplesOfTheFrameInsideThe4To3Rectangle) {
    struct Case {
        int w, h;
        Rect want;
    } cases[] = {
        {960, 720, {0, 60, 960, 600}},        // x3 between bars above and below
        {1280, 1024, {0, 112, 1280, 800}},    // x4
        {1920, 1080, {320, 140, 1280, 800}},  // the 4:3 part is 1440 x 1080: x4 fits
        {639, 480, {159, 140, 320, 200}},     // below x2: the frame itself, centred
        {320, 240, {0, 20, 320, 200}},
    };
    for (const Case& c : cases) EXPECT_TRUE(is(host::picture_rect(c.w, c.h, true), c.want)) << c.w << "x" << c.h;
    EXPECT_TRUE(is(host::picture_rect(1280, 720, false), host::picture_rect(1280, 720))) << "stretched otherwise";
}

TEST(WindowScale, APartLandsWhereTheWholePictureWouldPutIt) {
    Rect shown{160, 0, 960, 720};
    EXPECT_TRUE(is(host::output_rect(shown, 320, 200, {0, 0, 320, 200}), shown));
    EXPECT_TRUE(is(host::output_rect(shown, 320, 200, {10, 10, 2, 1}), {190, 36, 6, 3}));
    // 720 / 200 = 3.6 rows a pixel: neighbouring parts share their edge.
    Rect upper = host::output_rect(shown, 320, 200, {0, 0, 320, 7});
    Rect lower = host::output_rect(shown, 320, 200, {0, 7, 320, 5});
    EXPECT_EQ(upper.y + upper.h, lower.y);
    EXPECT_TRUE(is(host::output_rect(shown, 640, 200, {8, 0, 8, 8}), {172, 0, 12, 28})) << "the text screen";
}

}  // namespace
