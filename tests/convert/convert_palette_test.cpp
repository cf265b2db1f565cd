// Palette files: the three text formats and the register dump, their errors
// by line, and a picture exported with the editor's palette looking as the
// editor shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/png_read.h"
#include "support/program.h"
#include "support/sprites.h"

using namespace host::convert;
using namespace testing_support;

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A palette unlike the machine's: colour k is (16k, 255 - k, 3k).
Palette sample_palette() {
    Palette p;
    // Red climbs in steps of 16 from 0 to 240, green falls from 255 to 240 and blue rises from 0
    // to 45, so each value fits a byte and no two colours are alike. Colour 0 is (0, 255, 0),
    // which the register dump test needs to be refused.
    for (int k = 0; k < 16; ++k)
        p[k] = {static_cast<uint8_t>(16 * k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(3 * k)};
    return p;
}

// Compares channel by channel and answers only yes or no, so a failed expectation does not tell
// which colour differed.
bool same(const Palette& a, const Palette& b) {
    for (int k = 0; k < 16; ++k)
        if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b) return false;
    return true;
}

TEST(PaletteFiles, EachFormatReadsBackWhatItWrites) {
    for (Format f : {Format::Gpl, Format::JascPal, Format::HexPal}) {
        SCOPED_TRACE(static_cast<int>(f));
        std::vector<uint8_t> text;
        std::string why;
        ASSERT_TRUE(format_palette(f, sample_palette(), "mine", text, why)) << why;
        // Starts all zero, so a parser that reported success without filling it in would fail the
        // comparison: the sample's colour 0 has a green of 255.
        Palette back{};
        ASSERT_TRUE(parse_palette(f, text, back, why)) << why;
        EXPECT_TRUE(same(back, sample_palette()));
    }
}

TEST(PaletteFiles, ReadsFilesOfOtherTools) {
    std::string gpl = "GIMP Palette\nName: Other\nColumns: 4\n# made elsewhere\n";
    // The header lines end in a bare newline while the colours added below end in CR LF, so one
    // file must be read with both line endings.
    std::string jasc = "JASC-PAL\n0100\n16\n";
    std::string hex;
    for (int k = 0; k < 16; ++k) {
        platform::Rgb c = sample_palette()[k];
        // Leading blanks, a tab between numbers and a trailing name vary the spacing that the
        // parser has to accept.
        gpl += "  " + std::to_string(c.r) + "\t" + std::to_string(c.g) + " " + std::to_string(c.b) + " Untitled\n";
        jasc += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
        char line[16];
        // Mixes upper and lower case digits after a leading #. Colour 1, which is (16, 254, 3),
        // becomes #10fe03.
        std::snprintf(line, sizeof line, "#%02X%02x%02X\r\n", c.r, c.g, c.b);
        hex += line;
    }
    struct Case {
        Format f;
        std::string text;
    };
    for (const Case& c : {Case{Format::Gpl, gpl}, Case{Format::JascPal, jasc}, Case{Format::HexPal, hex}}) {
        Palette p{};
        std::string why;
        ASSERT_TRUE(parse_palette(c.f, bytes_of(c.text), p, why)) << why;
        EXPECT_TRUE(same(p, sample_palette()));
    }
}

// The lines are all alike, so the expected counts, such as 17 for hex_lines(17), hold only if
// repeated colours are counted each time.
std::string hex_lines(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "102030\n";
    return s;
}

TEST(PaletteFiles, ErrorsNameTheLine) {
    struct Case {
        Format f;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {Format::Gpl, "JASC-PAL\n", "line 1: not \"GIMP Palette\""},
        {Format::Gpl, "GIMP Palette\nName: x\n1 2 3\n4 5 six\n", "line 4: not three numbers 0 to 255"},
        {Format::Gpl, "GIMP Palette\n1 2 256\n", "line 2: not three numbers 0 to 255"},
        {Format::Gpl, "GIMP Palette\n1 2 3\n", "has 1 colours, needs 16"},
        {Format::JascPal, "JASC-PAL\n0100\n256\n", "has 256 colours, needs 16"},
        {Format::JascPal, "JASC-PAL\n0100\nmany\n", "line 3: the count of colours must be 16"},
        {Format::JascPal, "JASC-PAL\n0200\n", "line 2: not \"0100\""},
        {Format::JascPal, "JASC-PAL\n0100\n16\n1 2 3 4\n", "line 4: not three numbers 0 to 255"},
        {Format::HexPal, "102030\n10203\n", "line 2: not a colour RRGGBB"},
        {Format::HexPal, hex_lines(17), "has 17 colours, needs 16"},
        {Format::HexPal, hex_lines(15), "has 15 colours, needs 16"},
        {Format::Unknown, std::string(15, '\0'), "not a palette: 15 bytes"},
        {Format::Unknown, std::string(15, '\0') + "\x10", "register 15 holds 16, not a colour value 0 to 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Palette p{};
        std::string why;
        EXPECT_FALSE(parse_palette(c.f, bytes_of(c.text), p, why));
        // rfind with position 0 can match only at the start, so this checks a prefix and leaves
        // the parser free to add more after the message.
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
    }
}

TEST(PaletteFiles, RegisterDumpOnlyForColoursTheRegistersShow) {
    std::vector<uint8_t> dump;
    std::string why;
    // Format::Unknown stands for the raw register dump, one byte per colour. The machine's own
    // palette gives register k the value k.
    ASSERT_TRUE(format_palette(Format::Unknown, machine_palette(), "", dump, why)) << why;
    EXPECT_EQ(dump, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(format_palette(Format::Unknown, sample_palette(), "", dump, why));
    EXPECT_EQ(why, "colour 0 is not one the palette registers can show");
}

// The editor with its palette rotated: the exported PNG shows the picture in
// the colours of the editor's own screen.
TEST(PaletteFiles, ExportWithTheEditorsRegistersLooksAsTheEditorShows) {
    // The program and read_png are given bare file names that dir.read also finds, so the test
    // relies on this directory being the working one for as long as the object lives.
    TempDir dir;
    Sprite s = random_sprite(31);
    std::string err;
    // The keys paint the sprite and save it as pic.GRA. The run is expected to end with status 3
    // rather than 0, and the register dump and screenshot it leaves are both needed below.
    ASSERT_EQ(run_binary({"--keys", paint_keys(s) + "<F3><Alt-R>pic<Enter>", "--dump-palette", "regs.bin",
                          "--screenshot", "shot.png"},
                         &err),
              3)
        << err;
    ASSERT_EQ(run_binary({"convert", "--palette", "regs.bin", "pic.GRA", "out.png"}, &err), 0) << err;
    host::Image shot, out;
    ASSERT_TRUE(testing_support::read_png("shot.png", shot, err)) << err;
    ASSERT_TRUE(testing_support::read_png("out.png", out, err)) << err;
    // Counts the registers that hold something other than their own number. With none, the
    // pictures could match even if --palette were ignored, so the comparison would prove nothing.
    int differing_registers = 0;
    // Indexing sixteen bytes relies on the conversion above having accepted the file, since a
    // shorter dump is refused as a palette.
    std::vector<uint8_t> regs = dir.read("regs.bin");
    for (int k = 0; k < 16; ++k) differing_registers += regs[k] != k;
    EXPECT_GT(differing_registers, 0) << "the palette was not rotated";
    // The export is 16 pixels wide, while the editor shows the picture at column 181, row 11 of
    // its screen. Pixel (2, 1) is thus at offset 3 * 18 = 54 in the export and at column 183, row
    // 12 in the screenshot.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out.rgb[3 * (y * 16 + x) + c], shot.rgb[3 * ((11 + y) * shot.width + 181 + x) + c])
                    << x << ", " << y;
    // and back: with the same palette the PNG reads as the same colour numbers
    ASSERT_EQ(run_binary({"convert", "--palette", "regs.bin", "out.png", "back.GRA"}, &err), 0) << err;
    EXPECT_EQ(dir.read("back.GRA"), dir.read("pic.GRA"));
}

}  // namespace

namespace {

// An RGB PNG of the palette's colours as `columns` x `rows` cells of
// `w` x `h` pixels each, colour numbers in reading order.
std::vector<uint8_t> cells_png(const Palette& p, int columns, int rows, int w, int h) {
    PngLayout layout;
    layout.width = columns * w;
    layout.height = rows * h;
    layout.colour_type = 2;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            // The cell's number is its row times the columns plus its column: in a 4 x 4 grid of 8
            // x 8 cells, pixel (17, 9) is in cell 1 * 4 + 2 = 6. The remainder keeps the index
            // inside the palette if a grid has more than 16 cells.
            const platform::Rgb& c = p[((y / h) * columns + x / w) % 16];
            layout.samples.insert(layout.samples.end(), {c.r, c.g, c.b});
        }
    return make_png(layout);
}

// PNGs as palette sites offer them: a strip of one pixel per colour, a strip
// of large cells, a column, and grids.
TEST(PaletteFiles, APngOfSixteenEqualCellsReadsInReadingOrder) {
    struct Case {
        int columns, rows, w, h;
    };
    // Columns times rows is 16 in each case. The 5 x 5 and 3 x 7 cells make pictures of 40 x 10
    // and 6 x 56, so cells need be neither square nor a power of two in size.
    for (Case c : {Case{16, 1, 1, 1}, Case{16, 1, 32, 32}, Case{1, 16, 8, 8}, Case{4, 4, 8, 8}, Case{8, 2, 5, 5},
                   Case{2, 8, 3, 7}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        Palette back{};
        std::string why;
        ASSERT_TRUE(parse_palette(Format::Png, cells_png(sample_palette(), c.columns, c.rows, c.w, c.h), back, why))
            << why;
        EXPECT_TRUE(same(back, sample_palette()));
    }
    // The extension is matched whatever its case, and one that names no palette format gives
    // Unknown, the register dump.
    EXPECT_EQ(palette_format_of_path("sweetie-16-32x.PNG"), Format::Png);
    EXPECT_EQ(palette_format_of_path("regs.bin"), Format::Unknown);
}

// A palette of another size is refused with the number of colours it has,
// whatever its format; a picture of 16 colours not in cells says so.
TEST(PaletteFiles, AFileOfOtherThanSixteenColoursIsRefusedWithItsCount) {
    std::string gpl24 = "GIMP Palette\n";
    for (int k = 0; k < 24; ++k) gpl24 += "1 2 3\n";
    PngLayout speckled;
    speckled.colour_type = 2;
    for (int k = 0; k < 256; ++k) {
        // As 7 and 16 share no factor, each run of 16 pixels holds all 16 colours, and k / 16
        // shifts the next run by one: the first starts 0, 7, 14 and the second 1, 8, 15. Every
        // colour thus appears 16 times, so neither the number of colours nor their share of the
        // picture can justify accepting it.
        platform::Rgb c = sample_palette()[(k * 7 + k / 16) % 16];
        speckled.samples.insert(speckled.samples.end(), {c.r, c.g, c.b});
    }
    // A lospec-style strip of a 32-colour palette.
    PngLayout wide;
    wide.width = 32;
    wide.height = 1;
    wide.colour_type = 2;
    // Only red changes, from 0 to 31, which is enough to make 32 different colours.
    for (int k = 0; k < 32; ++k) wide.samples.insert(wide.samples.end(), {static_cast<uint8_t>(k), 9, 9});
    struct Case {
        Format f;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {Format::Png, make_png(wide), "has 32 colours, needs 16"},
        {Format::Png, cells_png(sample_palette(), 8, 1, 4, 4), "has 8 colours, needs 16"},
        {Format::Png, make_png(speckled), "not a strip or grid of 16 equal cells"},
        {Format::Png, bytes_of("GIMP Palette\n"), "not a PNG"},
        {Format::Gpl, bytes_of(gpl24), "has 24 colours, needs 16"},
        {Format::JascPal, bytes_of("JASC-PAL\n0100\n32\n"), "has 32 colours, needs 16"},
        {Format::HexPal, bytes_of(hex_lines(33)), "has 33 colours, needs 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts as the machine's palette so that the last check can see whether a refused file
        // wrote anything into it. A caller must keep its old palette when parsing fails.
        Palette p = machine_palette();
        std::string why;
        EXPECT_FALSE(parse_palette(c.f, c.bytes, p, why));
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
        EXPECT_TRUE(same(p, machine_palette())) << "the palette was changed";
    }
}

// The converter takes a PNG strip as --palette and writes what it writes
// with the same colours as a .gpl.
TEST(PaletteFiles, TheConverterReadsAPngStripAsItsPalette) {
    TempDir dir;
    dir.write("strip.png", cells_png(sample_palette(), 16, 1, 8, 8));
    std::vector<uint8_t> gpl;
    std::string why, err;
    ASSERT_TRUE(format_palette(Format::Gpl, sample_palette(), "same", gpl, why)) << why;
    dir.write("same.gpl", gpl);
    // Drawn in the sample's colours, which the machine's palette lacks, so the conversion depends
    // on the palette file it is given.
    dir.write("pic.png", rgb_png_of(random_sprite(5), sample_palette()));
    // The two runs differ only in the palette file and output names. The .GRA files then compare
    // the colour numbers found, and the .hex files the palettes as they were read.
    ASSERT_EQ(run_binary({"convert", "--palette", "strip.png", "pic.png", "a.GRA", "--palette-out", "a.hex"}, &err), 0)
        << err;
    ASSERT_EQ(run_binary({"convert", "--palette", "same.gpl", "pic.png", "b.GRA", "--palette-out", "b.hex"}, &err), 0)
        << err;
    EXPECT_EQ(dir.read("a.GRA"), dir.read("b.GRA"));
    EXPECT_EQ(dir.read("a.hex"), dir.read("b.hex"));
    dir.write("short.png", cells_png(sample_palette(), 8, 1, 1, 1));
    // A strip of 8 one-pixel cells must stop the conversion with status 1, and the parser's reason
    // must reach the user's error output.
    EXPECT_EQ(run_binary({"convert", "--palette", "short.png", "pic.png", "c.GRA"}, &err), 1);
    EXPECT_NE(err.find("has 8 colours, needs 16"), std::string::npos) << err;
}

}  // namespace
