// Drawing through the studio panel in the window, driven for real: a stroke
// on the tiled preview, the pixel-perfect pencil, the colour bar and the
// brush's mark over the display. Each is held against the headless runner's
// screenshot of what the journal holds, and the mark against F12's.
#include <string>
#include <vector>

#include "host/window/window_view.h"
#include "window/studio_window.h"

namespace {

using namespace studio_window;

class WindowDrawing : public StudioWindow {
protected:
    // The display's part of the window (the panel takes the rest) and where
    // its picture is shown.
    host::Rect display_rect() {
        host::Image window;
        EXPECT_TRUE(x_.grab(window_, window));
        return host::picture_rect(window.width - host::StudioPanel::kWidth, window.height);
    }

    // The window's point at the middle of the display's pixel (x, y).
    Point display_point(int x, int y) {
        host::Rect r = display_rect();
        return {r.x + (2 * x + 1) * r.w / (2 * 320), r.y + (2 * y + 1) * r.h / (2 * 200)};
    }

    std::vector<std::string> move_to(Point p) {
        return {"mousemove", "--window", std::to_string(window_), std::to_string(p.x), std::to_string(p.y)};
    }
    std::vector<std::string> move_to_cell(int i, int j) { return move_to(display_point(10 * i + 5, 10 * j + 5)); }

    void pointer(const std::vector<std::vector<std::string>>& steps) {
        for (const auto& step : steps) {
            ASSERT_NO_FATAL_FAILURE(xdotool(step));
            std::this_thread::sleep_for(30ms);
        }
    }

    // The top-left of the tiled preview of a blank picture: the panel's one
    // black square of 3 x 16 pixels at the default scale of 4 (each picture
    // pixel two of the panel's), and the window's point on its pixel (x, y).
    // Looked for once the panel has drawn its colour bar: until its first
    // frame the whole strip is black.
    Point tile_point(Point corner, int x, int y) { return {corner.x + 2 * x + 1, corner.y + 2 * y + 1}; }
    Point tiled_corner() {
        constexpr int kSide = 96;
        const platform::Rgb red = platform::kRgbiColours[4];
        const uint8_t rgb[3] = {red.r, red.g, red.b};
        if (find_in_panel(rgb, 10, 18).x < 0) return {};
        Point centre = find_square(0, 5s, kSide);
        return {centre.x - kSide / 2, centre.y - kSide / 2};
    }
};

// A click on the preview's pixel (x, y) paints cell (x mod 16, y mod 16)
// (counted from 1); a drag across a tile's edge paints on at the grid's
// other edge, one undo step, journalled as the cells it painted.
TEST_F(WindowDrawing, AClickOnTheTiledPreviewPaintsTheCellItFallsOnModulo16) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point corner = tiled_corner();
    ASSERT_GE(corner.x, 0) << "no tiled preview";
    click(tile_point(corner, 20, 35));  // the middle tile's (4, 3) from 0: cell (5, 4)
    EXPECT_EQ(journal_when("<Click-5-4>"), "<Click-5-4>");
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(tile_point(corner, 14, 40)),
                                     {"mousedown", "1"},
                                     move_to(tile_point(corner, 18, 40)),
                                     {"mouseup", "1"}}));
    const std::string journal = "<Click-5-4><Paint-15-9-16-9-1-9-2-9-3-9>";
    ASSERT_EQ(journal_when(journal), journal);
    host::Image shot = screenshot(1);
    EXPECT_TRUE(same_picture(shot, headless_screenshot(journal)));
    EXPECT_TRUE(same_picture(shot, headless_screenshot("<Click-5-4><Drag-15-9-16-9><Drag-1-9-3-9>")))
        << "the cells either side of the edge, and none between";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z"}));
    EXPECT_TRUE(same_picture(screenshot(2), headless_screenshot("<Click-5-4>"))) << "one undo takes the drag back";
}

// Right, then down: the cell of the turn stays unpainted, and the journal
// holds the cells painted, which replay without the mode.
TEST_F(WindowDrawing, APixelPerfectDragThroughAnLLeavesItsCornerUnpainted) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+shift+l"}));
    ASSERT_NO_FATAL_FAILURE(
        pointer({move_to_cell(3, 3), {"mousedown", "1"}, move_to_cell(4, 3), move_to_cell(4, 4), {"mouseup", "1"}}));
    ASSERT_EQ(journal_when("<Paint-3-3-4-4>"), "<Paint-3-3-4-4>");
    host::Image shot = screenshot(1);
    EXPECT_TRUE(same_picture(shot, headless_screenshot("<Click-3-3><Click-4-4>")));
    EXPECT_FALSE(same_picture(shot, headless_screenshot("<Click-3-3><Click-4-3><Click-4-4>")));
    // The pencil again: the same drag paints its corner.
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+p"}));
    ASSERT_NO_FATAL_FAILURE(
        pointer({move_to_cell(8, 3), {"mousedown", "1"}, move_to_cell(9, 3), move_to_cell(9, 4), {"mouseup", "1"}}));
    EXPECT_EQ(journal_when("<Paint-3-3-4-4><Drag-8-3-9-3-9-4>"), "<Paint-3-3-4-4><Drag-8-3-9-3-9-4>");
}

// The ring just outside swatch k's square (x from 8k + 9 to 8k + 17, y from
// 177 to 187): how many of its pixels the window shows in the colour
// `want(x, y)` gives.
template <class Want>
int ring_pixels(const host::Image& window, const host::Rect& r, int k, Want want) {
    int matching = 0;
    for (int y = 177; y <= 187; ++y)
        for (int x = 8 * k + 9; x <= 8 * k + 17; ++x) {
            if (y != 177 && y != 187 && x != 8 * k + 9 && x != 8 * k + 17) continue;
            int wx = r.x + (2 * x + 1) * r.w / (2 * 320), wy = r.y + (2 * y + 1) * r.h / (2 * 200);
            const uint8_t* p = &window.rgb[3 * (static_cast<std::size_t>(wy) * window.width + wx)];
            const uint8_t* w = want(x, y);
            if (p[0] == w[0] && p[1] == w[1] && p[2] == w[2]) ++matching;
        }
    return matching;
}

// The mark: white where x + y is even, black where it is odd.
const uint8_t* mark_colour(int x, int y) {
    static const uint8_t kWhite[3] = {0xFF, 0xFF, 0xFF}, kBlack[3] = {0, 0, 0};
    return (x + y) % 2 == 0 ? kWhite : kBlack;
}

// The bar's red (colour 4; ImGui fills a colour button a few pixels inside
// its frame) is picked as a click on its swatch would: the
// journal holds <Swatch-4>, the panel's brush shows red, a click paints red,
// and the mark moves from swatch 15 to swatch 4 on the window while F12's
// screenshot stays byte for byte what it was.
TEST_F(WindowDrawing, ABarClickSetsTheBrushAndItsMarkIsNoPartOfAScreenshot) {
    const platform::Rgb red = platform::kRgbiColours[4];
    const uint8_t rgb[3] = {red.r, red.g, red.b};
    ASSERT_NO_FATAL_FAILURE(start_editor());
    const host::Image shot = screenshot(1);
    constexpr int kRing = 36;  // the ring's pixels round a swatch
    auto window_now = [&] {
        host::Image window;
        EXPECT_TRUE(x_.grab(window_, window));
        return window;
    };
    auto marks = [&](int k) { return ring_pixels(window_now(), display_rect(), k, mark_colour); };
    auto plain = [&](int k) {
        return ring_pixels(window_now(), display_rect(), k,
                           [&](int x, int y) { return &shot.rgb[3 * (static_cast<std::size_t>(y) * 320 + x)]; });
    };
    EXPECT_EQ(marks(15), kRing) << "the first brush's swatch";
    EXPECT_LT(plain(15), kRing) << "which the screen has not";
    EXPECT_EQ(plain(4), kRing);
    Point bar = find_in_panel(rgb, 10, 18);
    ASSERT_GE(bar.x, 0) << "no red on the colour bar";
    EXPECT_LT(find_in_panel(rgb, 18, 18, 0ms).x, 0) << "the brush is not red yet";
    click(bar);
    ASSERT_EQ(journal_when("<Swatch-4>"), "<Swatch-4>");
    EXPECT_GE(find_in_panel(rgb, 18, 18).x, 0) << "the panel's brush is red";
    auto until = Clock::now() + 5s;
    while (marks(4) != kRing && Clock::now() < until) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(marks(4), kRing) << "the mark is on red's swatch";
    EXPECT_EQ(plain(15), kRing) << "and gone from white's";
    screenshot(2);
    EXPECT_EQ(read_text(dir_ / "disk" / "mosaiko-002.png"), read_text(dir_ / "disk" / "mosaiko-001.png"))
        << "F12 has no mark";
    ASSERT_NO_FATAL_FAILURE(pointer({move_to_cell(2, 2), {"click", "1"}}));
    ASSERT_EQ(journal_when("<Swatch-4><Click-2-2>"), "<Swatch-4><Click-2-2>");
    EXPECT_TRUE(same_picture(screenshot(3), headless_screenshot("<Right><Down>4")));
    EXPECT_EQ(marks(4), kRing) << "kept on the window while the cells were drawn";
}

}  // namespace
