// The inputs as an animated GIF, read back frame for frame by Pillow and by
// ImageMagick: each frame's colours and transparency, its delay, and how
// many times the animation plays; and the delays against the map's times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
constexpr const char* kIdentify = "/usr/bin/identify";

// One conversion and what both readers must report for it. The fields after options repeat what
// the options ask for, so a changed option needs its field changed too.
struct Case {
    std::vector<std::string> options;
    int scale;
    int transparent;  // -1: none
    int delay_ms;
    const char* pillow_loop;   // Pillow counts the plays after the first
    const char* magick_plays;  // ImageMagick counts them all
};

// Writes a sprite as the text the readers' output is compared with: six hex digits for a visible
// pixel, a single - for a transparent one, with nothing between pixels or rows. Dividing by scale
// repeats each sprite pixel: at scale 3, x from 0 to 2 reads column 0 and x from 3 to 5 column 1.
// A transparent of -1 matches no colour number, so each pixel is then written as a colour.
std::string pixels_text(const Sprite& s, int scale, int transparent) {
    std::string out;
    char hex[8];
    for (int y = 0; y < 16 * scale; ++y) {
        for (int x = 0; x < 16 * scale; ++x) {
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

// Holds four sprites and the .GRA files made from them. frames and inputs run in parallel, so
// frame k of a GIF made from inputs must show frames[k].
struct Gif : ::testing::Test {
    TempDir dir;
    std::vector<Sprite> frames;
    std::vector<std::string> inputs;
    void SetUp() override {
        // A skip in SetUp returns from it at once and keeps the test body from running, so no test
        // here starts without its tools.
        if (::access(kPython, X_OK) != 0 || ::access(kMagick, X_OK) != 0 || ::access(kIdentify, X_OK) != 0)
            GTEST_SKIP() << "Pillow or ImageMagick is not installed (the install script lists them)";
        // Each frame has its own seed, 30 to 33, so that frames swapped or repeated in the GIF
        // would show up as wrong pixels.
        for (unsigned k = 0; k < 4; ++k) {
            frames.push_back(random_sprite(30 + k));
            dir.write("made.png", rgb_png_of(frames.back(), host::convert::machine_palette()));
            inputs.push_back("walk-" + std::to_string(k) + ".GRA");
            ASSERT_EQ(run_binary({"convert", "made.png", inputs.back()}), 0);
        }
        dir.write("read.py", {kPillowGifReader, kPillowGifReader + std::char_traits<char>::length(kPillowGifReader)});
    }
    // Converts the four inputs with the case's options and writes walk.gif anew, so each case must
    // be read before the next call. The options go before the inputs.
    void make(const Case& c) {
        std::vector<std::string> args = {"convert", "--gif", "walk.gif"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), inputs.begin(), inputs.end());
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
    }
};

// The delay is 1000 / fps: 250 ms at 4, 40 ms at 25, and 100 ms where no --fps is given. A loop
// count of 0 means endless play in both readers. Three plays are 2 after the first for Pillow and
// 3 for ImageMagick.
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
        // The expected text starts with the loop count, then has two lines for each frame: width,
        // height and delay, and after that the pixels. At scale 3 the side is 16 * 3 = 48.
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
        // The format prints frame number, width, height and delay. ImageMagick gives the delay in
        // hundredths of a second, so 250 ms is expected as 25.
        ASSERT_EQ(run_shell(std::string(kIdentify) + " -format '%s %w %h %T\\n' walk.gif", out), 0) << out;
        std::string want, side = std::to_string(16 * c.scale);
        for (std::size_t k = 0; k < frames.size(); ++k)
            want += std::to_string(k) + " " + side + " " + side + " " + std::to_string(c.delay_ms / 10) + "\n";
        EXPECT_EQ(out, want) << "frame, size and delay in hundredths";
        ASSERT_EQ(run_shell(std::string(kIdentify) + " -verbose walk.gif", out), 0) << out;
        std::size_t at = out.find("Iterations: ");
        // "Iterations: " is 12 characters long, so the count runs from at + 12 to the end of that
        // line. When the text is absent, one play is assumed.
        std::string plays = at == std::string::npos ? "1" : out.substr(at + 12, out.find('\n', at) - at - 12);
        EXPECT_EQ(plays, c.magick_plays) << "without a loop extension a GIF plays once";
        // Coalescing gives each frame the full canvas, so the raw file is a plain run of equally
        // large frames, four bytes to a pixel.
        ASSERT_EQ(run_shell(std::string(kMagick) + " walk.gif -coalesce rgba:frames.raw", out), 0) << out;
        std::vector<uint8_t> raw = dir.read("frames.raw");
        // At scale 3 this is 48 * 48 * 4 = 9216 bytes, so four frames make 36864. The size check
        // must pass before the loop below, which reads four bytes at each step.
        std::size_t per_frame = static_cast<std::size_t>(16 * c.scale) * (16 * c.scale) * 4;
        ASSERT_EQ(raw.size(), per_frame * frames.size());
        std::string got;
        char hex[8];
        for (std::size_t i = 0; i < raw.size(); i += 4) {
            // Only the alpha byte decides transparency; the colour stored under a transparent
            // pixel is not compared.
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

// Pillow's delays of the GIF's frames on one line, then the map's durations
// of its frames in their order.
constexpr const char* kDelaysAndDurations = R"(import json, sys
from PIL import Image, ImageSequence
print(' '.join(str(f.info['duration']) for f in ImageSequence.Iterator(Image.open(sys.argv[1]))))
print(' '.join(str(f['duration']) for f in json.load(open(sys.argv[2]))['frames'].values()))
)";

// Splits a line at single spaces; an empty line gives no numbers. Two spaces in a row would hand
// std::stoi an empty string, which makes it throw. A line end after the last number does no harm,
// because std::stoi stops at the first character that is not a digit: "40\n" gives 40.
std::vector<int> numbers(const std::string& line) {
    std::vector<int> out;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        out.push_back(std::stoi(line.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

// Times that are no whole number of hundredths: each GIF frame must start
// within half a hundredth of where the map starts it, so that no drift
// builds up, and none may be shorter than browsers play as given.
TEST_F(Gif, EachFrameStartsAtTheHundredthNearestToItsTimeInTheMap) {
    dir.write("times.py",
              {kDelaysAndDurations, kDelaysAndDurations + std::char_traits<char>::length(kDelaysAndDurations)});
    // The four inputs twice over give rounding errors eight frames in which to add up.
    std::vector<std::string> eight = inputs;
    eight.insert(eight.end(), inputs.begin(), inputs.end());
    const std::vector<std::vector<std::string>> cases = {
        {"--fps", "8"},
        {"--fps", "24"},
        {"--fps", "30"},
        {"--fps", "7"},
        {"--fps", "50"},
        {"--fps", "33", "--duration", "25", eight[0], eight[1], eight[2], "--duration", "999", eight[3]},
    };
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(testing::PrintToString(options));
        std::vector<std::string> args = {"convert", "--gif", "walk.gif", "--sheet", "walk.png", "--data", "walk.json"};
        args.insert(args.end(), options.begin(), options.end());
        // Cases of just two words name no inputs and get the eight here. The last case places its
        // own, because a --duration counts only for the inputs after it.
        if (options.size() == 2) args.insert(args.end(), eight.begin(), eight.end());
        std::string err, out;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        ASSERT_EQ(run_shell(std::string(kPython) + " times.py walk.gif walk.json", out), 0) << out;
        std::size_t line = out.find('\n');
        std::vector<int> delays = numbers(out.substr(0, line)), durations = numbers(out.substr(line + 1));
        // Both lists are indexed together below, and an empty pair would let the loop pass without
        // checking a frame.
        ASSERT_EQ(delays.size(), durations.size());
        ASSERT_FALSE(delays.empty());
        int gif_start = 0, map_start = 0;
        // The running sums are compared, not single frames. At 8 fps a frame lasts 125 ms in the
        // map, and a GIF delay of 120 or 130 is 5 ms off, which is allowed. Rounding each frame up
        // to 130 by itself would be 10 ms off after the second frame and fail.
        for (std::size_t k = 0; k < delays.size(); ++k) {
            EXPECT_GE(delays[k], 20) << "frame " << k;
            gif_start += delays[k];
            map_start += durations[k];
            EXPECT_LE(std::abs(gif_start - map_start), 5) << "the end of frame " << k;
        }
        EXPECT_LE(std::abs(gif_start - map_start), 10) << "a whole loop";
    }
}

// At 51 fps a frame lasts about 19.6 ms, just under the 20 ms that 50 fps gives. In the last case
// only b.GRA follows --duration 19, so the message must name it and not a.GRA.
TEST(GifCommandLine, FramesThatBrowsersWouldSlowAreRefusedWithTheReason) {
    const std::string slowed = "browsers play a GIF frame of under 20 ms (2 hundredths of a second) as 100 ms";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--gif", "w.gif", "--fps", "51", "a.GRA"},
         "--fps 51 is too fast for --gif, which takes at most 50: " + slowed},
        {{"--gif", "w.gif", "--fps", "100", "--sheet", "s.png", "--data", "s.json", "a.GRA"},
         "--fps 100 is too fast for --gif, which takes at most 50: " + slowed},
        {{"--gif", "w.gif", "a.GRA", "--duration", "19", "b.GRA"}, "--gif: b.GRA lasts 19 ms, and " + slowed},
    };
    for (const auto& [options, message] : cases) expect_convert_usage_error(options, message);
}

// The GIF loop extension stores its count in 16 bits, hence the upper limit of 65535.
TEST(GifCommandLine, LoopAndTheGifsNameAreChecked) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--gif", "walk.png", "a.GRA"}, "--gif writes a .gif file: walk.png"},
        {{"--loop", "2", "a.GRA", "a.png"}, "--loop needs --gif"},
        {{"--gif", "w.gif", "--loop", "70000", "a.GRA"}, "option --loop takes a number from 0 to 65535, not 70000"},
    };
    for (const auto& [options, message] : cases) expect_convert_usage_error(options, message);
}

}  // namespace
