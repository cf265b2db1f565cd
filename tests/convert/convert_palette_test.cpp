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
    // The largest values are 16 * 15 = 240 and 3 * 15 = 45, so the casts lose nothing. Colour 1 is
    // (16, 254, 3): the channels differ, and a reader that swapped two of them would be caught.
    for (int k = 0; k < 16; ++k)
        p[k] = {static_cast<uint8_t>(16 * k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(3 * k)};
    return p;
}

bool same(const Palette& a, const Palette& b) {
    for (int k = 0; k < 16; ++k)
        if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b) return false;
    return true;
}

TEST(PaletteFiles, EachFormatReadsBackWhatItWrites) {
    // The register dump is left out because it cannot hold the sample palette, as the test of the
    // dump shows.
    for (Format f : {Format::Gpl, Format::JascPal, Format::HexPal}) {
        SCOPED_TRACE(static_cast<int>(f));
        std::vector<uint8_t> text;
        std::string why;
        ASSERT_TRUE(format_palette(f, sample_palette(), "mine", text, why)) << why;
        // back starts as all zeros, which is not the sample palette, so a parser that succeeds
        // without filling it fails the comparison.
        Palette back{};
        ASSERT_TRUE(parse_palette(f, text, back, why)) << why;
        EXPECT_TRUE(same(back, sample_palette()));
    }
}

TEST(PaletteFiles, ReadsFilesOfOtherTools) {
    // These texts differ from one another in the freedoms a reader must allow: header fields and a
    // comment line, leading blanks, tabs mixed with spaces and a colour name in the GIMP file, and
    // CRLF line ends after an LF header in the JASC one.
    std::string gpl = "GIMP Palette\nName: Other\nColumns: 4\n# made elsewhere\n";
    std::string jasc = "JASC-PAL\n0100\n16\n";
    std::string hex;
    for (int k = 0; k < 16; ++k) {
        platform::Rgb c = sample_palette()[k];
        gpl += "  " + std::to_string(c.r) + "\t" + std::to_string(c.g) + " " + std::to_string(c.b) + " Untitled\n";
        jasc += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
        char line[16];
        // The hex lines carry a leading # and mix upper and lower case: colour 10, (160, 245, 30),
        // becomes #A0f51E. With CRLF and the final zero that takes 10 of the 16 bytes.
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
        {Format::JascPal, "JASC-PAL\n0100\n256\n", "line 3: the count of colours must be 16"},
        {Format::JascPal, "JASC-PAL\n0200\n", "line 2: not \"0100\""},
        {Format::JascPal, "JASC-PAL\n0100\n16\n1 2 3 4\n", "line 4: not three numbers 0 to 255"},
        {Format::HexPal, "102030\n10203\n", "line 2: not a colour RRGGBB"},
        {Format::HexPal, hex_lines(17), "line 17: more than 16 colours"},
        {Format::HexPal, hex_lines(15), "has 15 colours, needs 16"},
        {Format::Unknown, std::string(15, '\0'), "not a palette: 15 bytes"},
        {Format::Unknown, std::string(15, '\0') + "\x10", "register 15 holds 16, not a colour value 0 to 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Palette p{};
        std::string why;
        EXPECT_FALSE(parse_palette(c.f, bytes_of(c.text), p, why));
        // rfind with position 0 can match only at the start, so this asks whether why begins with
        // the message; text after it is allowed.
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
    }
}

TEST(PaletteFiles, RegisterDumpOnlyForColoursTheRegistersShow) {
    std::vector<uint8_t> dump;
    std::string why;
    // In the machine's palette colour k is what register value k shows, so the dump is simply 0 to
    // 15.
    ASSERT_TRUE(format_palette(Format::Unknown, machine_palette(), "", dump, why)) << why;
    EXPECT_EQ(dump, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // The sample's colour 0 is (0, 255, 0), which no register value gives. The call has to fail
    // and name the first such colour, not pick a near one.
    EXPECT_FALSE(format_palette(Format::Unknown, sample_palette(), "", dump, why));
    EXPECT_EQ(why, "colour 0 is not one the palette registers can show");
}

// The editor with its palette rotated: the exported PNG shows the picture in
// the colours of the editor's own screen.
TEST(PaletteFiles, ExportWithTheEditorsRegistersLooksAsTheEditorShows) {
    TempDir dir;
    Sprite s = random_sprite(31);
    std::string err;
    // The palette is rotated after painting and before saving. The dump and the screenshot come
    // from the same run, so both belong to the rotated palette.
    ASSERT_EQ(run_binary({"--keys", paint_keys(s) + "<F3><Alt-R>pic<Enter>", "--dump-palette", "regs.bin",
                          "--screenshot", "shot.png"},
                         &err),
              3)
        << err;
    ASSERT_EQ(run_binary({"convert", "--palette", "regs.bin", "pic.GRA", "out.png"}, &err), 0) << err;
    host::Image shot, out;
    ASSERT_TRUE(testing_support::read_png("shot.png", shot, err)) << err;
    ASSERT_TRUE(testing_support::read_png("out.png", out, err)) << err;
    int differing_registers = 0;
    std::vector<uint8_t> regs = dir.read("regs.bin");
    // Counts the registers that no longer hold their own number. If none had changed, the
    // comparison below would pass even with --palette ignored.
    for (int k = 0; k < 16; ++k) differing_registers += regs[k] != k;
    EXPECT_GT(differing_registers, 0) << "the palette was not rotated";
    // The screenshot shows the picture at one pixel per cell with its top-left corner at (181,
    // 11). Both images hold three bytes per pixel, but a row is 16 pixels in out.png and
    // shot.width in the screenshot: cell (2, 1) is byte 3 * 18 = 54 of the one and is compared
    // with pixel (183, 12) of the other.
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
