// Sprite sheets: the layout, the JSON map with its names escaped, and cutting
// a sheet back into the very files it was made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/sheet.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;
using host::convert::json_string;

namespace {

// Three sprites as .GRA files, written by the converter from PNGs.
std::vector<std::string> three_sprites(const TempDir& dir) {
    // Sprite k comes from seed 40 + k, so a test can rebuild its pixels with random_sprite(40 + k)
    // instead of reading the file. The names come back in that order, which is also the order in
    // which the sheet's cells are filled.
    std::vector<std::string> names;
    for (unsigned k = 0; k < 3; ++k) {
        std::string png = "s" + std::to_string(k) + ".png", gra = "s" + std::to_string(k) + ".GRA";
        dir.write(png, rgb_png_of(random_sprite(40 + k), host::convert::machine_palette()));
        // EXPECT, not ASSERT: a fatal assertion returns without a value, so it doesn't compile in
        // a function that returns one.
        EXPECT_EQ(run_binary({"convert", png, gra}), 0);
        names.push_back(gra);
    }
    return names;
}

// Works out the colour of each sheet pixel by arithmetic, from the seeds and the options alone,
// and compares it with the sheet the converter wrote.
TEST(Sheet, ExtrusionRepeatsEachCellsEdgeIntoTheGapAndTheMargin) {
    struct Case {
        int extrude, gap, scale;
    };
    // In the first and last cases the gap is exactly twice the extrusion, so neighbouring rings
    // touch. In the second, 5 - 2 * 2 leaves a line one pixel wide in the gap's own colour. A gap
    // under 2 * extrude would make rings overlap, and the loop below would then let the later cell
    // win.
    const Case cases[] = {{1, 2, 1}, {2, 5, 2}, {3, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("--extrude " + std::to_string(c.extrude) + " --gap " + std::to_string(c.gap) + " --scale " +
                     std::to_string(c.scale));
        TempDir dir;
        std::vector<std::string> in = three_sprites(dir);
        std::vector<std::string> args = {"convert",
                                         "--sheet",
                                         "sheet.png",
                                         "--columns",
                                         "2",
                                         "--gap",
                                         std::to_string(c.gap),
                                         "--extrude",
                                         std::to_string(c.extrude),
                                         "--scale",
                                         std::to_string(c.scale),
                                         "--transparent",
                                         "3"};
        args.insert(args.end(), in.begin(), in.end());
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        host::convert::Picture sheet = picture_of_png(dir.read("sheet.png"));
        // For {2, 5, 2}: side is 32, step is 37, and the sheet is 2 * 2 + 2 * 32 + 5 = 73 pixels
        // wide. It is as high as it is wide, because three sprites in two columns take two rows.
        int side = 16 * c.scale, e = c.extrude, step = side + c.gap;
        ASSERT_EQ(sheet.width, 2 * e + 2 * side + c.gap);
        ASSERT_EQ(sheet.height, 2 * e + 2 * side + c.gap);
        // Each pixel is the nearest pixel of the cell whose ring it lies in, or the gap's colour.
        for (int y = 0; y < sheet.height; ++y) {
            for (int x = 0; x < sheet.width; ++x) {
                // 3 is the colour given to --transparent. It stands for what no ring covers: the
                // rest of the gap and the whole fourth cell, which has no sprite and so no ring
                // either.
                int want = 3;
                for (int k = 0; k < 3; ++k) {
                    // % and / bind as tightly as * and group from the left, so these are (k % 2) *
                    // step and (k / 2) * step. With {2, 5, 2}, sprite 2 starts at (2, 39).
                    int x0 = e + k % 2 * step, y0 = e + k / 2 * step;
                    if (x < x0 - e || x >= x0 + side + e || y < y0 - e || y >= y0 + side + e) continue;
                    // The clamp comes before the division, so a ring pixel takes the cell's
                    // nearest edge and the index stays within 0 to 15. With x0 = 2, side 32 and
                    // scale 2, x = 35 gives 33, clamped to 31, and so sprite column 15.
                    int sx = std::clamp(x - x0, 0, side - 1) / c.scale, sy = std::clamp(y - y0, 0, side - 1) / c.scale;
                    want = random_sprite(40 + static_cast<unsigned>(k)).at(sx, sy);
                }
                ASSERT_EQ(sheet.at(x, y), want) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(Sheet, LaysCellsOutInOrderWithGapsAndAMap) {
    TempDir dir;
    std::vector<std::string> in = three_sprites(dir);
    std::vector<std::string> args = {"convert",       "--sheet", "sheet.png", "--columns",  "2",        "--gap",  "1",
                                     "--transparent", "3",       "--data",    "sheet.json", "--format", "mosaiko"};
    args.insert(args.end(), in.begin(), in.end());
    std::string err, out;
    ASSERT_EQ(run_binary(args, &err, &out), 0) << err;
    // The count is of the sprites read, not of the two files written.
    EXPECT_EQ(out, "mosaiko convert: 3 files converted, 0 failed\n");
    host::convert::Picture sheet = picture_of_png(dir.read("sheet.png"));
    ASSERT_EQ(sheet.width, 33);
    ASSERT_EQ(sheet.height, 33);
    // A cell of 16 and a gap of 1 make a step of 17, and 16 + 1 + 16 gives the side of 33.
    const int origin[3][2] = {{0, 0}, {17, 0}, {0, 17}};
    for (unsigned k = 0; k < 3; ++k) {
        Sprite s = random_sprite(40 + k);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(sheet.at(origin[k][0] + x, origin[k][1] + y), s.at(x, y));
    }
    // Column 16 is the one between the first two cells. The pixel (20, 20) below lies in the
    // fourth cell, which starts at (17, 17).
    EXPECT_EQ(sheet.at(16, 5), 3) << "the gap takes the transparent colour";
    EXPECT_EQ(sheet.at(20, 20), 3) << "so does the unused cell";
    std::vector<uint8_t> json = dir.read("sheet.json");
    // The whole text is compared, so key order, indentation and the final newline are part of what
    // is tested. The cell names have lost their .GRA extension.
    EXPECT_EQ(std::string(json.begin(), json.end()),
              "{\n  \"image\": \"sheet.png\",\n  \"cells\": [\n"
              "    {\"name\": \"s0\", \"x\": 0, \"y\": 0, \"w\": 16, \"h\": 16},\n"
              "    {\"name\": \"s1\", \"x\": 17, \"y\": 0, \"w\": 16, \"h\": 16},\n"
              "    {\"name\": \"s2\", \"x\": 0, \"y\": 17, \"w\": 16, \"h\": 16}\n  ]\n}\n");
}

TEST(Sheet, SlicingGivesBackTheFilesItWasMadeOf) {
    struct Case {
        // Kept as text because the same words go to both commands: the slice has to be told the
        // scale and gap that the sheet was made with.
        const char* scale;
        const char* gap;
    };
    // Plain cells, enlarged cells without gaps, and both together.
    for (const Case& c : {Case{"1", "0"}, Case{"3", "0"}, Case{"2", "5"}}) {
        SCOPED_TRACE(std::string("scale ") + c.scale + ", gap " + c.gap);
        TempDir dir;
        std::vector<std::string> in = three_sprites(dir);
        std::vector<std::string> args = {"convert", "--sheet", "sheet.png", "--columns", "2",
                                         "--scale", c.scale,   "--gap",     c.gap};
        args.insert(args.end(), in.begin(), in.end());
        std::string err, out;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        ASSERT_EQ(run_binary({"convert", "--slice", "sheet.png", "--to", "GRA", "-o", "cut", "--scale", c.scale,
                              "--gap", c.gap, "--skip-empty"},
                             &err, &out),
                  0)
            << err;
        EXPECT_EQ(out, "mosaiko convert: 3 files converted, 0 failed\n");
        // Whole files are compared, not just their pixels. The third sprite comes back as r1_c0,
        // since with two columns it opens the second row.
        EXPECT_EQ(dir.read("cut/sheet_r0_c0.GRA"), dir.read("s0.GRA"));
        EXPECT_EQ(dir.read("cut/sheet_r0_c1.GRA"), dir.read("s1.GRA"));
        EXPECT_EQ(dir.read("cut/sheet_r1_c0.GRA"), dir.read("s2.GRA"));
        EXPECT_FALSE(dir.exists("cut/sheet_r1_c1.GRA")) << "an empty cell is skipped";
    }
}

TEST(Sheet, SliceNamesCarryRowAndColumnAndKeepEmptyCellsUnlessAsked) {
    TempDir dir;
    std::string err, out;
    dir.write("big.png", make_png([] {
                  PngLayout layout;
                  layout.colour_type = 0;  // grey, all black
                  // Eleven columns make the last column number 10, so column numbers are padded to
                  // two digits (c00), while the two rows need one digit each. 11 * 2 cells give
                  // the 22 files.
                  layout.width = 16 * 11;
                  layout.height = 16 * 2;
                  layout.samples.assign(static_cast<std::size_t>(layout.width) * layout.height, 0);
                  return layout;
              }()));
    // The format is given with its dot here and without it in the other tests.
    ASSERT_EQ(run_binary({"convert", "--slice", "big.png", "--to", ".asc"}, &err, &out), 0) << err;
    EXPECT_EQ(out, "mosaiko convert: 22 files converted, 0 failed\n");
    EXPECT_TRUE(dir.exists("big_r0_c00.asc"));
    EXPECT_TRUE(dir.exists("big_r1_c10.asc"));
    // All 22 cells are black and count as empty, so nothing is written, and that is still a
    // success with exit code 0.
    ASSERT_EQ(run_binary({"convert", "--slice", "big.png", "--to", "png", "-o", "none", "--skip-empty"}, &err, &out),
              0);
    EXPECT_EQ(out, "mosaiko convert: 0 files converted, 0 failed\n");
}

TEST(Sheet, SliceRefusesSheetsThatAreNoGridOfCells) {
    struct Case {
        int width, height;
        std::vector<std::string> options;
        const char* message;
    };
    // 33 x 50 fits a gap of 1, as 2 * 16 + 1 and 3 * 16 + 2 * 1, so the message suggests it. For
    // 40 x 32 the width would need a gap of 8, which the height can't take, so there is no hint.
    // An expected text that ends in a newline proves that nothing follows it; the others leave the
    // rest of the line open.
    const Case cases[] = {
        {40, 32, {}, "wrong size: 40 x 32 is not a whole number of 16 x 16 cells\n"},
        {33, 50, {}, "wrong size: 33 x 50 is not a whole number of 16 x 16 cells: try --gap 1\n"},
        {32, 32, {"--scale", "3"}, "wrong size: 32 x 32 is not a whole number of 48 x 48 cells"},
        {32,
         16,
         {"--gap", "2"},
         "wrong size: 32 x 16 is not a whole number of 16 x 16 cells with gaps of 2: try --gap 0\n"},
        {32, 32, {"--scale", "2"}, "cell sheet_r0_c0: the 2 x 2 block at (2, 0) is not of one colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        PngLayout layout;
        layout.colour_type = 0;
        layout.width = c.width;
        layout.height = c.height;
        layout.samples.assign(static_cast<std::size_t>(c.width) * c.height, 0);
        // Grey has one sample a pixel and each sheet is wider than 3, so this is pixel (3, 0).
        layout.samples[3] = 0xFF;  // breaks the block at (2, 0) at scale 2
        dir.write("sheet.png", make_png(layout));
        std::vector<std::string> args = {"convert", "--slice", "sheet.png", "--to", "gra"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string err;
        // EXPECT lets the message be checked, and printed, even when the exit code is wrong.
        EXPECT_EQ(run_binary(args, &err), 1);
        EXPECT_NE(err.find(std::string("sheet.png: ") + c.message), std::string::npos) << err;
    }
}

TEST(SheetMap, NamesAreEscapedAsJsonStrings) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"tab\there\nnl", "\"tab\\u0009here\\u000anl\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"del\x7f", "\"del\\u007f\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"bad\xff", "\"bad\\ufffd\""},
        {"overlong\xc0\xaf", "\"overlong\\ufffd\\ufffd\""},
        {"surrogate\xed\xa0\x80", "\"surrogate\\ufffd\\ufffd\\ufffd\""},
        {"cut\xe2\x82", "\"cut\\ufffd\\ufffd\""},
    };
    for (const auto& [name, json] : cases) EXPECT_EQ(json_string(name), json);
}

}  // namespace
