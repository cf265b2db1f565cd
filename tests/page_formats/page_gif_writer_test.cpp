// The page writes its GIFs without giflib: Pillow reads back every frame's
// pixels, its own delay, transparency and the loop count, for frames long enough to
// pass many of the writer's clear codes and sizes that are no multiple of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/convert/gif_writer.h"
#include "support/pillow.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using host::convert::Picture;
using testing_support::kPillowGifReader;
using testing_support::kPython;

// Entry k is (k * 15, k, 7), so no two entries look alike and a mixed-up index shows in the text
// compared. Entry 10, for example, prints as 960a07.
host::convert::Palette palette() {
    host::convert::Palette p{};
    for (int k = 0; k < host::convert::kColours; ++k) p[k] = {static_cast<uint8_t>(k * 15), static_cast<uint8_t>(k), 7};
    return p;
}

// The seed moves every pixel on by one, so consecutive frames differ everywhere. The i / 5 term
// keeps the rows from being a plain repeat: with seed 0, pixel 5 is (35 + 0 + 1) % 16 = 4. Values
// stay within 0 to 15.
Picture pattern(int width, int height, int seed) {
    Picture p(width, height);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>((i * 7 + seed + i / 5) % 16);
    return p;
}

// loop is the reader's first output line as text. A timing whose second value is 3 is expected
// back as "2", and one of 1 as "once".
struct Case {
    int width, height, frames;
    host::convert::GifTiming timing;
    const char* loop;
};

TEST(PageGifWriter, PillowReadsEveryFrameWithItsColoursDelayTransparencyAndLoop) {
    if (::access(kPython, X_OK) != 0)
        GTEST_SKIP() << "Python with Pillow is not installed (the install script lists it)";
    fs::path dir = fs::temp_directory_path() / ("mosaiko-page-gif-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the script is run.
    std::ofstream(dir / "read.py") << kPillowGifReader;
    const Case kCases[] = {
        {16, 16, 3, {{10, 13, 7}, 0, -1}, "0"},
        {17, 3, 1, {{25}, 1, -1}, "once"},
        {32, 48, 2, {{4, 3}, 3, 5}, "2"},
        {1, 1, 2, {{100, 100}, 0, 0}, "0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<Picture> frames;
        for (int k = 0; k < c.frames; ++k) frames.push_back(pattern(c.width, c.height, k));
        std::vector<uint8_t> gif;
        std::string why;
        ASSERT_TRUE(host::convert::encode_gif(frames, palette(), c.timing, gif, why)) << why;
        std::ofstream(dir / "out.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
        std::string out;
        ASSERT_EQ(testing_support::run_shell(
                      std::string(kPython) + " " + (dir / "read.py").string() + " " + (dir / "out.gif").string(), out),
                  0)
            << out;
        // The expected text copies the reader's layout: the loop line, then for each frame a line
        // of size and delay and a line of pixels.
        std::string want = std::string(c.loop) + "\n";
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const Picture& f = frames[k];
            // Delays are given in hundredths of a second and read back in milliseconds, so 13
            // becomes 130.
            want += std::to_string(c.width) + " " + std::to_string(c.height) + " " +
                    std::to_string(c.timing.delays_cs[k] * 10) + "\n";
            for (uint8_t p : f.pixels) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", palette()[p].r, palette()[p].g, palette()[p].b);
                // A transparent value of -1 equals no pixel. In the 1 x 1 case it is 0, so the
                // first frame reads "-" and the second, whose pixel is 1, reads 0f0107.
                want += p == c.timing.transparent ? std::string("-") : std::string(hex);
            }
            want += "\n";
        }
        EXPECT_EQ(out, want);
    }
    fs::remove_all(dir);
}

// Each later call breaks one rule alone: the frames of unequal size do have two delays, and the
// frames short of a delay are equal in size.
TEST(PageGifWriter, RefusesNoFramesFramesOfDifferentSizesAndFramesWithoutADelay) {
    std::vector<uint8_t> gif;
    std::string why;
    EXPECT_FALSE(host::convert::encode_gif({}, palette(), {}, gif, why));
    EXPECT_NE(why.find("no frames"), std::string::npos) << why;
    EXPECT_FALSE(host::convert::encode_gif({Picture(2, 2), Picture(2, 3)}, palette(), {{10, 10}}, gif, why));
    EXPECT_NE(why.find("differ in size"), std::string::npos) << why;
    EXPECT_FALSE(host::convert::encode_gif({Picture(2, 2), Picture(2, 2)}, palette(), {{10}}, gif, why));
    EXPECT_NE(why.find("not one delay a frame"), std::string::npos) << why;
}

}  // namespace
