// What a viewer redraws: the rectangle that covers every change to the
// display, and a picture mended in that rectangle alone equal to a new one.
#include <gtest/gtest.h>

#include <random>

#include "host/display/display_changes.h"
#include "host/display/render.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace {

using host::Area;
using namespace platform;

::testing::AssertionResult is(const Area& got, const Area& want) {
    // All four fields must match; a failure prints both rectangles, which a plain comparison would
    // not.
    if (got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "area (" << got.x << ", " << got.y << ") " << got.w << " x " << got.h
                                         << ", want (" << want.x << ", " << want.y << ") " << want.w << " x " << want.h;
}

class DisplayChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        boot_machine();
        enter_graphics_mode();
        // Drops whatever booting and the mode switch left to report, so each test starts with
        // nothing pending.
        changes_.take();
    }
    host::DisplayChanges changes_;
};

TEST_F(DisplayChangesTest, CoversWhatChangedAndNothingWhenNothingDid) {
    EXPECT_TRUE(changes_.take().empty());
    set_pixel(100, 50, 3);
    EXPECT_TRUE(is(changes_.take(), {100, 50, 2, 1})) << "a byte holds two pixels";
    EXPECT_TRUE(changes_.take().empty()) << "seen once";
    set_pixel(11, 7, 5);
    set_pixel(190, 120, 5);
    // Edges widen to whole bytes: x runs from 10 to 191, which is 182 pixels, and y from 7 to 120,
    // which is 114 rows.
    EXPECT_TRUE(is(changes_.take(), {10, 7, 182, 114})) << "one rectangle round both";
    set_pixel(319, 199, 1);
    EXPECT_TRUE(is(changes_.take(), {318, 199, 2, 1})) << "the last row, in the last bank";
    set_pixel(319, 199, 1);
    // A change is a difference in what memory holds, not the fact of a write.
    EXPECT_TRUE(changes_.take().empty()) << "written again with the same colour";
    // Row 199 is in the bank at 0x6000, at 49 * 160 + 159 = 0x1F3F. Bit 0x10 is in the high
    // nibble, which is the even pixel.
    screen_memory()[0x7F3F] ^= 0x10;  // pixel (318, 199), written past driver and BIOS
    EXPECT_TRUE(is(changes_.take(), {318, 199, 2, 1}));
}

TEST_F(DisplayChangesTest, AModeOrPaletteChangeIsTheWholeDisplay) {
    set_palette_register(4, 9);
    // No screen byte changed, but any pixel may now look different.
    EXPECT_TRUE(is(changes_.take(), {0, 0, 320, 200}));
    enter_text_mode();
    EXPECT_TRUE(is(changes_.take(), {0, 0, 640, 200}));
    // Cell (col 10, row 3) from 0: its character byte.
    screen_memory()[2 * (3 * 80 + 10)] = 'A';
    // Cells are 8 pixels square, so column 10 and row 3 give (80, 24).
    EXPECT_TRUE(is(changes_.take(), {80, 24, 8, 8})) << "a whole text cell";
    // The odd byte of a cell is its attribute; column 79 and row 24 give (632, 192).
    screen_memory()[2 * (24 * 80 + 79) + 1] = 0x1E;
    EXPECT_TRUE(is(changes_.take(), {632, 192, 8, 8})) << "its attribute, in the last cell";
    changes_.forget();
    // Nothing was written since the last take; forgetting alone makes the whole display due again.
    EXPECT_TRUE(is(changes_.take(), {0, 0, 640, 200}));
}

TEST_F(DisplayChangesTest, APictureMendedInTheChangedAreaIsTheWholePictureRenderedAnew) {
    host::Image shown, fresh;
    // The one full render of shown. SetUp left no change pending, so picture and tracker start out
    // in step.
    host::render_display(shown);
    // The fixed seed makes a failing round repeat with the same writes.
    std::mt19937 random(12);
    for (int round = 0; round < 200; ++round) {
        // Halfway the display goes from 320 to 640 pixels wide, so the mended picture must also
        // take on the new size.
        if (round == 100) enter_text_mode();
        int writes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < writes; ++k) {
            // In text mode the writes stay within 4000 bytes, the 80 x 25 cells of two bytes each.
            if (round < 100)
                set_pixel(static_cast<int>(random() % 320), static_cast<int>(random() % 200),
                          static_cast<int>(random() % 16));
            else screen_memory()[random() % 4000] = static_cast<uint8_t>(random());
        }
        // The same picture is mended round after round, so a change left out of the area stays
        // visible as a difference from the fresh one.
        host::render_display_area(shown, changes_.take());
        host::render_display(fresh);
        ASSERT_EQ(shown.width, fresh.width) << "round " << round;
        ASSERT_TRUE(shown.rgb == fresh.rgb) << "round " << round;
    }
}

// The viewer compares only the rows the platform saw written: through the
// drawing's boxes of lines and its marked chunks, in both modes, while
// another viewer looks at other times. Each looks in the host's turn, as the
// window and the page do, so that its own reading marks nothing. Each mended
// picture must still equal one rendered anew.
TEST_F(DisplayChangesTest, RowsComparedByWhatWasWrittenMissNoChange) {
    auto take = [](host::DisplayChanges& changes) {
        HostTurn turn;
        return changes.take();
    };
    host::DisplayChanges other;
    host::Image shown, other_shown, fresh;
    host::render_display(shown);
    host::render_display(other_shown);
    other.take();
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        if (round == 150) enter_text_mode();
        const int writes = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < writes; ++k) {
            if (round < 150 && k % 2 == 0) {
                set_pixel(static_cast<int>(random() % 320), static_cast<int>(random() % 200),
                          static_cast<int>(random() % 16));
            } else {
                // A byte as the platform's own code writes one: marked as written.
                const std::size_t at = random() % (round < 150 ? kScreenBytes : 4000);
                mark_screen_written(at, 1);
                screen_bytes()[at] = static_cast<uint8_t>(random());
            }
        }
        host::render_display_area(shown, take(changes_));
        if (round % 3 == 0) host::render_display_area(other_shown, take(other));
        host::render_display(fresh);
        ASSERT_TRUE(shown.rgb == fresh.rgb) << "round " << round;
        if (round % 3 == 0) {
            ASSERT_TRUE(other_shown.rgb == fresh.rgb) << "the other viewer, round " << round;
        }
    }
}

}  // namespace
