// Whole multiples of the frame, and where a part of the picture lands.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "host/window/window_view.h"

namespace {

using host::Rect;

::testing::AssertionResult is(const Rect& got, const Rect& want) {
    if (got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h) return ::testing::AssertionSuccess();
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

TEST(WindowScale, APartLandsOnTheOutputRowsAndColumnsThatShowIt) {
    Rect shown{160, 0, 960, 720};
    EXPECT_TRUE(is(host::output_rect(shown, 320, 200, {0, 0, 320, 200}), shown));
    // 720 / 200 = 3.6 rows a pixel: output rows 36 to 39 show picture row 10
    // (39 * 200 / 720 = 10.8), row 40 shows row 11.
    EXPECT_TRUE(is(host::output_rect(shown, 320, 200, {10, 10, 2, 1}), {190, 36, 6, 4}));
    Rect upper = host::output_rect(shown, 320, 200, {0, 0, 320, 7});
    Rect lower = host::output_rect(shown, 320, 200, {0, 7, 320, 5});
    EXPECT_EQ(upper.y + upper.h, lower.y) << "neighbouring parts share their edge";
    EXPECT_TRUE(is(host::output_rect(shown, 640, 200, {8, 0, 8, 8}), {172, 0, 12, 29})) << "the text screen";
    EXPECT_EQ(host::output_rect({0, 0, 320, 240}, 640, 200, {1, 0, 1, 8}).w, 0)
        << "shrunk, an odd column of the text screen is not shown at all";
}

// A surface of the window's kind, filled with noise or black.
struct Surface {
    SDL_Surface* s;
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    uint32_t& at(int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
    bool same_pixels(Surface& other) {
        for (int y = 0; y < s->h; ++y)
            if (std::memcmp(&at(0, y), &other.at(0, y), static_cast<std::size_t>(s->w) * 4) != 0) return false;
        return true;
    }
};

// What the window does: the whole picture on black, then a changed part of
// it drawn alone; against the whole changed picture drawn anew.
TEST(WindowScale, APartDrawnAloneLeavesTheWindowAsAWholeRedrawWould) {
    struct Case {
        int w, h;    // the window
        int pw, ph;  // the picture
        bool integer_scale;
    } cases[] = {
        {960, 720, 320, 200, false},                                 // 3 columns and 3.6 rows a pixel
        {960, 720, 640, 200, false},                                 // the text screen: 1.5 columns a pixel
        {1200, 720, 320, 200, false},                                // bars left and right
        {700, 900, 320, 200, false},                                 // bars above and below, 2.1875 a pixel
        {1281, 1023, 320, 200, false}, {320, 240, 640, 200, false},  // the text screen shrunk
        {960, 720, 320, 200, true},    {1920, 1080, 640, 200, true},
    };
    std::mt19937 random(18);
    auto noise = [&](Surface& p, const host::Area& a) {
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) p.at(x, y) = static_cast<uint32_t>(random()) & 0xFFFFFF;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " showing " + std::to_string(c.pw) + "x" +
                     std::to_string(c.ph) + (c.integer_scale ? ", whole multiples" : ""));
        Rect r = host::picture_rect(c.w, c.h, c.integer_scale);
        const host::Area all{0, 0, c.pw, c.ph};
        Surface picture(c.pw, c.ph), window(c.w, c.h), anew(c.w, c.h);
        noise(picture, all);
        SDL_FillRect(window.s, nullptr, 0);
        host::paint_scaled(picture.s, window.s, r, host::output_rect(r, c.pw, c.ph, all));
        for (int step = 0; step < 40; ++step) {
            host::Area a;
            a.x = std::uniform_int_distribution<int>(0, c.pw - 1)(random);
            a.y = std::uniform_int_distribution<int>(0, c.ph - 1)(random);
            a.w = std::uniform_int_distribution<int>(1, std::min(c.pw - a.x, 40))(random);
            a.h = std::uniform_int_distribution<int>(1, std::min(c.ph - a.y, 40))(random);
            noise(picture, a);
            host::paint_scaled(picture.s, window.s, r, host::output_rect(r, c.pw, c.ph, a));
            SDL_FillRect(anew.s, nullptr, 0);
            host::paint_scaled(picture.s, anew.s, r, r);
            ASSERT_TRUE(window.same_pixels(anew))
                << "after the part (" << a.x << ", " << a.y << ") " << a.w << " x " << a.h << ", step " << step;
        }
    }
}

}  // namespace
