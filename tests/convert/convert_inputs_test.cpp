// How the converter tells an input's format: by its extension, or by --from
// for a file whose name does not say, such as the editor's save under a
// long name cut to 14 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

TEST(ConvertInputs, FromReadsAFileWhoseNameDoesNotSayWhatItIs) {
    TempDir dir;
    // Painting the top-left cell in colour 5 and saving under a long name.
    ASSERT_EQ(run_binary({"--keys", "5<Alt-R>averyverylongname<Enter>"}), 3);
    ASSERT_TRUE(dir.exists("averyverylongn")) << "the editor cuts the name and adds no extension";
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"--from", "gra"}, 0, ""},
        {{"--from", ".GRA"}, 0, ""},
        {{}, 1, "mosaiko convert: averyverylongn: cannot be read: not a .gra, .gfx, .asc, .inc or .png file\n"},
        {{"--from", "png"}, 1, "mosaiko convert: averyverylongn: not a PNG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"averyverylongn", "out.png"});
        std::string err;
        EXPECT_EQ(run_binary(args, &err), c.status);
        EXPECT_EQ(err, c.err);
        if (c.status != 0) continue;
        Sprite want = filled_sprite(0);
        want.at(0, 0) = 5;
        EXPECT_EQ(sprite_of_png(dir.read("out.png")).pixels, want.pixels);
    }
}

TEST(ConvertInputs, FromTakesOnlyAFormatThatHoldsPicturesAndOnlyForInputs) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--from", "c", "a", "a.png"}, "--from takes a format the converter reads (gra, gfx, asc, inc, png), not c"},
        {{"--from", "gra", "--slice", "s.png", "--to", "gra"},
         "--from is the inputs' format; a sheet to slice is a PNG"},
    };
    for (const auto& [options, message] : cases) expect_convert_usage_error(options, message);
}

}  // namespace
