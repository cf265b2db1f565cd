// Where the picture goes in the window, and the names of screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
