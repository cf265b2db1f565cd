// Where the picture goes in the window, and the names of screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/window/window_brush.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_view.h"

namespace {

TEST(WindowView, PictureIsTheLargest4To3RectangleCentred) {
    struct Case {
        int w, h;
        host::Rect want;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},     // the default window: no bars
        {1280, 720, {160, 0, 960, 720}},  // wide: bars left and right
        {960, 1000, {0, 140, 960, 720}},  // tall: bars above and below
        {1921, 1080, {240, 0, 1440, 1080}},
        {641, 481, {0, 0, 641, 480}},  // odd sizes round down, never out of the window
        {320, 240, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        host::Rect r = host::picture_rect(c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(WindowScreenshot, NameNeverTakesOneThatIsThere) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("mosaiko-shots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto make = [&](const char* name) { std::ofstream(dir / name) << "x"; };
    auto create = [&] {
        std::string name;
        int fd = host::create_screenshot_file(dir.string(), name);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return name;
    };

    EXPECT_EQ(create(), "mosaiko-001.png");
    make("mosaiko-002.png");
    // Links of the next names, one dangling and one to a file, are names taken:
    // a screenshot never goes where they point.
    fs::create_symlink(dir / "elsewhere.png", dir / "mosaiko-003.png");
    fs::create_symlink(dir / "mosaiko-002.png", dir / "mosaiko-004.png");
    EXPECT_EQ(create(), "mosaiko-005.png");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "elsewhere.png")));
    EXPECT_EQ(fs::file_size(dir / "mosaiko-002.png"), 1u);
    EXPECT_TRUE(fs::is_symlink(dir / "mosaiko-003.png"));
    fs::remove(dir / "mosaiko-001.png");
    EXPECT_EQ(create(), "mosaiko-001.png");
    fs::remove_all(dir);
}

// The brush's mark is drawn again only when the display's pixels drawn under
// it reach one of its own: a cursor's cells far from it, or pixels just
// beside its box, leave it as the window shows it.
TEST(WindowView, TheBrushMarkIsCoveredOnlyByDrawingThatReachesItsBox) {
    const host::Area m = host::brush_mark_area(4);
    ASSERT_FALSE(m.empty());
    const struct Case {
        host::Area drawn;
        bool covers;
    } cases[] = {
        {m, true},
        {{0, 0, 320, 200}, true},                      // the whole display
        {{m.x, m.y, 1, 1}, true},                      // its first corner
        {{m.x + m.w - 1, m.y + m.h - 1, 1, 1}, true},  // its last
        {{m.x - 1, m.y, 1, m.h}, false},               // the column left of it
        {{m.x + m.w, m.y, 1, m.h}, false},             // right of it
        {{m.x, m.y - 1, m.w, 1}, false},               // the row above
        {{m.x, m.y + m.h, m.w, 1}, false},             // below
        {{10, 10, 21, 11}, false},                     // two grid cells
        {{m.x, m.y, 0, m.h}, false},                   // nothing drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::covers_brush_mark(c.drawn, 4), c.covers)
            << c.drawn.x << "," << c.drawn.y << " " << c.drawn.w << "x" << c.drawn.h;
}

}  // namespace
