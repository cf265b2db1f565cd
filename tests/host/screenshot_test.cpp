// The --screenshot file: a 4-bit palette PNG that shows what the display shows.
#include <gtest/gtest.h>

#include <string>

#include "host/desk/runner.h"
#include "host/desktop/run_outputs.h"
#include "host/display/render.h"
#include "support/png_read.h"
#include "support/program.h"

namespace {

TEST(Screenshot, IsAFourBitPalettePngWithTheDisplaysPixels) {
    struct Case {
        const char* keys;
        int width;
    } cases[] = {
        {"5<Right>a<Down>f<F3>", 320},       // graphics, a rotated palette
        {"<Alt-D>3c7<Down>3<Alt-Q>n", 320},  // a register set by hand
        {"<Alt-A>", 640},                    // the text screen of a prompt
        {"1<Alt-Q>yn", 640},                 // the text screen after the exit
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        testing_support::run_keys(c.keys);
        host::Image shown;
        host::render_display(shown);
        host::RunOutputs outputs;
        outputs.screenshot = "shot.png";
        std::string error;
        ASSERT_TRUE(host::write_outputs(outputs, error)) << error;

        std::vector<uint8_t> bytes = dir.read("shot.png");
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], 4) << c.keys << ": bit depth";
        EXPECT_EQ(bytes[25], 3) << c.keys << ": colour type (palette)";

        host::Image read;
        ASSERT_TRUE(testing_support::read_png("shot.png", read, error)) << error;
        EXPECT_EQ(read.width, c.width) << c.keys;
        EXPECT_EQ(read.width, shown.width);
        EXPECT_EQ(read.height, shown.height);
        EXPECT_TRUE(read.rgb == shown.rgb) << c.keys << ": the pixels differ from the display";
    }
}

}  // namespace

// A pipe or a device holds no file to replace: the outputs go to it straight,
// so that a run can hand them to another program.
TEST(Screenshot, OutputsToAPipeAreWrittenStraightToIt) {
    testing_support::TempDir dir;
    struct Case {
        const char* option;
        std::size_t bytes;
    } cases[] = {{"--dump-palette", 16}, {"--dump-screen", 32768}};
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(testing_support::run_binary({"--keys", "<F3>", c.option, "/dev/stdout"}, nullptr, &out), 3)
            << c.option;
        EXPECT_EQ(out.size(), c.bytes) << c.option;
    }
    std::string out;
    EXPECT_EQ(testing_support::run_binary({"--keys", "5", "--screenshot", "/dev/stdout"}, nullptr, &out), 3);
    EXPECT_EQ(out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}
