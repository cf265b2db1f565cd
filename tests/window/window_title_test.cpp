// The window's title: the disk folder, and news that stays a few seconds.
#include <gtest/gtest.h>

#include "host/window/window_title.h"

namespace {

using host::WindowTitle;
using namespace std::chrono_literals;

TEST(WindowTitle, NewsFollowsTheDiskForAFewSecondsThenGoes) {
    WindowTitle title("~/Mosaiko");
    // Every call is handed its time, so the test steps through seconds without sleeping.
    WindowTitle::Clock::time_point t0{};
    EXPECT_EQ(title.text(t0), "Mosaiko \xE2\x80\x94 ~/Mosaiko");
    EXPECT_EQ(title.ms_until_change(t0), -1) << "nothing to wait for";
    title.say("saved pic.GRA", t0);
    EXPECT_EQ(title.text(t0 + 1s), "Mosaiko \xE2\x80\x94 ~/Mosaiko \xE2\x80\x94 saved pic.GRA");
    EXPECT_GT(title.ms_until_change(t0 + 1s), 0);
    // One second of the news's time is used up; the bound allows three more and a millisecond for
    // rounding up.
    EXPECT_LE(title.ms_until_change(t0 + 1s), 3001);
    title.say("loaded x.GFX", t0 + 2s);
    // Five seconds after the first news but three after the second: its time counts from its own
    // say.
    EXPECT_EQ(title.text(t0 + 5s), "Mosaiko \xE2\x80\x94 ~/Mosaiko \xE2\x80\x94 loaded x.GFX")
        << "newer news, its own time";
    // The end is exclusive: at exactly kNewsShown the news is already gone.
    EXPECT_EQ(title.text(t0 + 2s + WindowTitle::kNewsShown), "Mosaiko \xE2\x80\x94 ~/Mosaiko");
    EXPECT_EQ(title.ms_until_change(t0 + 2s + WindowTitle::kNewsShown), -1);
}

}  // namespace
