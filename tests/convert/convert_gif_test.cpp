// The inputs as an animated GIF, read back frame for frame by Pillow and by
// ImageMagick: each frame's colours and transparency, its delay, and how
// many times the animation plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/machine.h"
#include "support/pillow.h"
#include "support/shell.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

constexpr const char* kMagick = "/usr/bin/convert";
// Absolute paths, so that SetUp can test for the programs with access and skip when one is not
// there.
constexpr const char* kIdentify = "/usr/bin/identify";

struct Case {
    std::vector<std::string> options;
    // This and the fields below are what the options must lead to. They are not passed to the
    // converter, so they have to be kept in step with the options by hand.
    int scale;
    int transparent;  // -1: none
    int delay_ms;
    const char* pillow_loop;   // Pillow counts the plays after the first
    const char* magick_plays;  // ImageMagick counts them all
};

// The picture as text, row by row without separators: six hex digits for a pixel, or "-" for a
// transparent one. Colours are from 0 to 15, so a transparent of -1 matches none.
std::string pixels_text(const Sprite& s, int scale, int transparent) {
    std::string out;
    char hex[8];
    for (int y = 0; y < 16 * scale; ++y) {
        for (int x = 0; x < 16 * scale; ++x) {
            // Whole division gives each sprite pixel a block of scale x scale: at scale 3, columns
            // 0 to 2 all read column 0.
            int c = s.at(x / scale, y / scale);
            if (c == transparent) {
                out += "-";
                continue;
            }
            platform::Rgb rgb = host::convert::machine_palette()[c];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", rgb.r, rgb.g, rgb.b);
            out += hex;
        }
    }
    return out;
}

struct Gif : ::testing::Test {
    TempDir dir;
    std::vector<Sprite> frames;
    std::vector<std::string> inputs;
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without these programs
        // reports no failure.
        if (::access(kPython, X_OK) != 0 || ::access(kMagick, X_OK) != 0 || ::access(kIdentify, X_OK) != 0)
            GTEST_SKIP() << "Pillow or ImageMagick is not installed (the install script lists them)";
        for (unsigned k = 0; k < 4; ++k) {
            frames.push_back(random_sprite(30 + k));
            // made.png is overwritten for each frame; what stays is one .GRA per frame, listed in
            // inputs in the order the animation must show them.
            dir.write("made.png", rgb_png_of(frames.back(), host::convert::machine_palette()));
            inputs.push_back("walk-" + std::to_string(k) + ".GRA");
            ASSERT_EQ(run_binary({"convert", "made.png", inputs.back()}), 0);
        }
        // The script is copied by its length, without the null character that ends the literal.
        dir.write("read.py", {kPillowGifReader, kPillowGifReader + std::char_traits<char>::length(kPillowGifReader)});
    }
    // Writes walk.gif over the one from the previous case.
    void make(const Case& c) {
        std::vector<std::string> args = {"convert", "--gif", "walk.gif"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), inputs.begin(), inputs.end());
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
    }
};

// The delay is 1000 / fps: 250 ms for 4 and 40 ms for 25. The first row shows the defaults, 100 ms
// and endless play, which both readers report as 0. The last makes colour 0 transparent, which
// must not be taken for no transparency.
const Case kCases[] = {
    {{}, 1, -1, 100, "0", "0"},
    {{"--fps", "4", "--scale", "3", "--transparent", "2", "--loop", "3"}, 3, 2, 250, "2", "3"},
    {{"--fps", "25", "--loop", "1", "--transparent", "0"}, 1, 0, 40, "once", "1"},
};

TEST_F(Gif, PillowReadsEveryFrameWithItsColoursDelayAndTheLoopCount) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        make(c);
        std::string out;
        ASSERT_EQ(run_shell(std::string(kPython) + " read.py walk.gif", out), 0) << out;
        std::string side = std::to_string(16 * c.scale);
        // The reader's output is rebuilt whole: the loop count, then for each frame a line such as
        // "48 48 250" and a line of pixels.
        std::string want = std::string(c.pillow_loop) + "\n";
        for (const Sprite& f : frames)
            want += side + " " + side + " " + std::to_string(c.delay_ms) + "\n" +
                    pixels_text(f, c.scale, c.transparent) + "\n";
        EXPECT_EQ(out, want);
    }
}

TEST_F(Gif, ImageMagickReadsEveryFrameWithItsColoursDelayAndTheLoopCount) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        make(c);
        std::string out;
        // The doubled backslash leaves \n for identify to turn into a line end after each frame.
        ASSERT_EQ(run_shell(std::string(kIdentify) + " -format '%s %w %h %T\\n' walk.gif", out), 0) << out;
        std::string want, side = std::to_string(16 * c.scale);
        for (std::size_t k = 0; k < frames.size(); ++k)
            want += std::to_string(k) + " " + side + " " + side + " " + std::to_string(c.delay_ms / 10) + "\n";
        EXPECT_EQ(out, want) << "frame, size and delay in hundredths";
        ASSERT_EQ(run_shell(std::string(kIdentify) + " -verbose walk.gif", out), 0) << out;
        std::size_t at = out.find("Iterations: ");
        // "Iterations: " is 12 characters long, so the count starts at at + 12 and runs to the end
        // of that line.
        std::string plays = at == std::string::npos ? "1" : out.substr(at + 12, out.find('\n', at) - at - 12);
        EXPECT_EQ(plays, c.magick_plays) << "without a loop extension a GIF plays once";
        // Coalescing makes each frame a full picture, even if the file stores only what changed.
        // The raw output has no header, just four bytes per pixel, frame after frame.
        ASSERT_EQ(run_shell(std::string(kMagick) + " walk.gif -coalesce rgba:frames.raw", out), 0) << out;
        std::vector<uint8_t> raw = dir.read("frames.raw");
        // At scale 3 this is 48 * 48 * 4 = 9216 bytes a frame.
        std::size_t per_frame = static_cast<std::size_t>(16 * c.scale) * (16 * c.scale) * 4;
        ASSERT_EQ(raw.size(), per_frame * frames.size());
        std::string got;
        char hex[8];
        for (std::size_t i = 0; i < raw.size(); i += 4) {
            // With alpha 0 the colour bytes carry no meaning, so they are left out of the
            // comparison.
            if (raw[i + 3] == 0) {
                got += "-";
            } else {
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", raw[i], raw[i + 1], raw[i + 2]);
                got += hex;
            }
        }
        std::string want_pixels;
        for (const Sprite& f : frames) want_pixels += pixels_text(f, c.scale, c.transparent);
        EXPECT_EQ(got, want_pixels);
    }
}

// Outside the fixture, so it also runs where Pillow and ImageMagick are not installed.
TEST(GifCommandLine, LoopAndTheGifsNameAreChecked) {
    // Each row pairs the arguments with the message they must give. 70000 is refused because a GIF
    // keeps its loop count in 16 bits.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--gif", "walk.png", "a.GRA"}, "--gif writes a .gif file: walk.png"},
        {{"--loop", "2", "a.GRA", "a.png"}, "--loop needs --gif"},
        {{"--gif", "w.gif", "--loop", "70000", "a.GRA"}, "option --loop takes a number from 0 to 65535, not 70000"},
    };
    for (const auto& [options, message] : cases) expect_convert_usage_error(options, message);
}

}  // namespace
