// The converter against the editor itself: what it writes is what the editor
// saves for the same picture, and what it reads is what the editor shows
// after loading the same file into a blank picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/program.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

// The extensions of the four files that the save keys below leave behind. They are in upper case
// because the tests open the editor's files by exactly these names.
const char* const kFormats[] = {"GRA", "GFX", "ASC", "INC"};

struct Picture {
    const char* name;
    Sprite sprite;
};

// Two irregular pictures from fixed seeds, so a failure repeats, and the two flat ones at either
// end of the pixel values 0 to 15.
std::vector<Picture> pictures() {
    return {{"random", random_sprite(1)},
            {"another random", random_sprite(2)},
            {"all 0", filled_sprite(0)},
            {"all 15", filled_sprite(15)}};
}

TEST(ConvertAgreesWithEditor, WritesTheBytesTheEditorSaves) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        // Paints the sprite by keys, then gives the four save commands the same name, which leaves
        // pic.GRA, pic.GFX, pic.ASC and pic.INC in the temporary directory. TempDir has to exist
        // by now, because these names are relative.
        run_keys(paint_keys(p.sprite) + "<Alt-R>pic<Enter><Alt-S>pic<Enter><Alt-A>pic<Enter><Alt-C>pic<Enter>");
        // If the keys did not draw the sprite, the editor's files would hold another picture than
        // src.png and the byte comparisons below would mean nothing, so the test stops here.
        ASSERT_EQ(editor_preview().pixels, p.sprite.pixels);
        dir.write("src.png", rgb_png_of(p.sprite, host::convert::machine_palette()));
        // The converter writes to a directory of its own, or its pic.GRA would overwrite the
        // editor's and be compared with itself.
        std::filesystem::create_directory("conv");
        for (const char* f : kFormats) {
            SCOPED_TRACE(f);
            std::string out = std::string("conv/pic.") + f, err;
            ASSERT_EQ(run_binary({"convert", "src.png", out}, &err), 0) << err;
            EXPECT_EQ(dir.read(out), dir.read(std::string("pic.") + f));
        }
        // read from files whose tails are not zeros, the picture is still saved as a fresh run saves it
        std::vector<uint8_t> gra = dir.read("pic.GRA"), gfx = dir.read("pic.GFX");
        // A header of 4 bytes and 16 rows of 8 bytes end at byte 132, and the tail runs to 140.
        // The cast keeps the low 8 bits: for k = 132, 0xA0 + 132 is 292, stored as 0x24, and the
        // last byte becomes 0x2B, so none of the eight is zero.
        for (std::size_t k = 132; k < 140; ++k) gra[k] = gfx[k] = static_cast<uint8_t>(0xA0 + k);
        dir.write("tail.GRA", gra);
        dir.write("tail.GFX", gfx);
        for (const char* from : {"tail.GRA", "tail.GFX"}) {
            for (const char* f : {"GRA", "GFX"}) {
                SCOPED_TRACE(std::string(from) + " to " + f);
                // One directory for each source: both sources produce a tail.GRA and a tail.GFX,
                // and in the current directory these would also replace the inputs.
                std::string err, dir_out = std::string("from-") + from;
                ASSERT_EQ(run_binary({"convert", "--to", f, "-o", dir_out, from}, &err), 0) << err;
                EXPECT_EQ(dir.read(dir_out + "/tail." + f), dir.read(std::string("pic.") + f));
            }
        }
    }
}

TEST(ConvertAgreesWithEditor, ReadsTheEditorsOwnFilesBackToThePicture) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        run_keys(paint_keys(p.sprite) + "<Alt-R>pic<Enter><Alt-S>pic<Enter><Alt-A>pic<Enter><Alt-C>pic<Enter>");
        for (const char* f : kFormats) {
            SCOPED_TRACE(f);
            std::string err;
            // All four formats write the same out.png with the same expected pixels, so a picture
            // left by the previous format would pass the comparison. The exit status is therefore
            // asserted first.
            ASSERT_EQ(run_binary({"convert", std::string("pic.") + f, "out.png"}, &err), 0) << err;
            EXPECT_EQ(sprite_of_png(dir.read("out.png")).pixels, p.sprite.pixels);
        }
    }
}

// Files as users may have them, and the editor's load command for each.
struct ReadCase {
    const char* what;
    const char* ext;
    std::vector<uint8_t> bytes;
    const char* refusal;  // part of the converter's message, or nullptr when the file loads
};

// The standard fixes the sequence mt19937 gives for a seed, so a case has the same bytes on every
// platform. The cast keeps the low 8 bits of each number.
std::vector<uint8_t> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// A header of two little-endian words, then random bytes up to n.
std::vector<uint8_t> with_header(unsigned across, unsigned down, std::size_t n, unsigned seed) {
    // n must be at least 4, since the header overwrites the first four bytes.
    std::vector<uint8_t> b = random_bytes(n, seed);
    b[0] = across & 0xFF;
    // The shift binds tighter than the mask: 640 is 0x0280, so b[0] becomes 0x80 and b[1] becomes
    // 0x02.
    b[1] = across >> 8 & 0xFF;
    b[2] = down & 0xFF;
    b[3] = down >> 8 & 0xFF;
    return b;
}

// A GRA header gives its width in bits, four to a pixel, and a GFX header in pixels: 16 pixels are
// 64 in the one and 16 in the other. A GRA of 64 x 16 needs 4 + 16 * 8 = 132 bytes, so 100 bytes
// are 32 short; one of 72 x 15 needs 4 + 15 * 9 = 139. Without a whole header the shortage is
// counted from 140, as it is for GFX, and for ASC from 512.
std::vector<ReadCase> read_cases() {
    return {
        {"16 x 16 with a tail", "GRA", with_header(64, 16, 140, 3), nullptr},
        {"longer than 140 bytes", "GRA", with_header(64, 16, 300, 4), nullptr},
        {"8 x 8 replaces the top left only", "GRA", with_header(32, 8, 140, 5), nullptr},
        {"8 x 8 of exactly its 36 bytes", "GRA", with_header(32, 8, 36, 6), nullptr},
        {"15 pixels wide, odd bit count", "GRA", with_header(60, 16, 132, 7), nullptr},
        {"63 bits wide", "GRA", with_header(63, 16, 140, 8), nullptr},
        {"wider than the preview", "GRA", with_header(72, 15, 139, 9), nullptr},
        {"taller than the preview", "GRA", with_header(64, 17, 140, 10), nullptr},
        {"shorter than its header says", "GRA", with_header(64, 16, 100, 11), "too short by 32 bytes"},
        {"no whole header", "GRA", {0x40, 0x00, 0x10}, "too short by 137 bytes"},
        {"a header that cannot fit", "GRA", with_header(640, 16, 140, 12), "does not describe a picture"},
        {"16 x 16 driver picture", "GFX", with_header(16, 16, 140, 13), nullptr},
        {"8 x 8 driver picture", "GFX", with_header(8, 8, 140, 14), nullptr},
        {"longer than 140 bytes", "GFX", with_header(16, 16, 200, 15), nullptr},
        {"short driver picture", "GFX", with_header(16, 16, 100, 16), "too short by 40 bytes"},
        {"values above 15 drawn by their low bits", "ASC", random_bytes(512, 17), nullptr},
        {"longer than 512 bytes", "ASC", random_bytes(700, 18), nullptr},
        {"short word array", "ASC", random_bytes(500, 19), "too short by 12 bytes"},
    };
}

// Each format's load, and a key that is no command to take down an error report.
struct Load {
    const char* ext;
    const char* keys;
};
// The name is typed without an extension, so the test has to call its file "in." plus the
// extension. A read case with a new extension needs a row here too.
constexpr Load kLoads[] = {{"GRA", "<Alt-G>in<Enter>g"}, {"GFX", "<Alt-L>in<Enter>g"}, {"ASC", "<Alt-M>in<Enter>g"}};

std::string load_keys(const std::string& ext) {
    for (const Load& l : kLoads)
        if (ext == l.ext) return l.keys;
    // FAIL and ASSERT return without a value and cannot be used in a function that returns a
    // string. This records the failure and lets the caller go on with no keys.
    ADD_FAILURE() << "no load for " << ext;
    return {};
}

TEST(ConvertAgreesWithEditor, ReadsEveryFileAsTheEditorLoadsItIntoABlankPicture) {
    for (const ReadCase& c : read_cases()) {
        SCOPED_TRACE(std::string(c.ext) + ": " + c.what);
        // A new directory for each case, so that an out.png from an earlier case cannot upset the
        // check that a refused file leaves none.
        TempDir dir;
        std::string in = std::string("in.") + c.ext;
        dir.write(in, c.bytes);
        run_keys(load_keys(c.ext));
        Sprite shown = editor_preview();
        std::string err;
        int status = run_binary({"convert", in, "out.png"}, &err);
        if (c.refusal == nullptr) {
            ASSERT_EQ(status, 0) << err;
            EXPECT_EQ(sprite_of_png(dir.read("out.png")).pixels, shown.pixels);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_NE(err.find(in + ": "), std::string::npos) << err;
            EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
            EXPECT_FALSE(dir.exists("out.png"));
            // The converter may refuse only what the editor does not draw either: after such a
            // load the preview must still be all 0.
            EXPECT_EQ(shown.pixels, filled_sprite(0).pixels) << "the editor drew a file the converter refuses";
        }
    }
}

// Many files in one run share the converter's machine: each still loads into
// a blank picture, as each alone does.
TEST(ConvertAgreesWithEditor, EachFileOfARunLoadsIntoABlankPicture) {
    // The file that fills all 16 x 16 pixels comes first and the two 8 x 8 ones follow, so
    // anything left over from a.GRA would show outside their top left quarter.
    TempDir dir;
    dir.write("a.GRA", with_header(64, 16, 140, 60));
    dir.write("b.GRA", with_header(32, 8, 140, 61));
    dir.write("c.GFX", with_header(8, 8, 140, 62));
    std::string err;
    ASSERT_EQ(run_binary({"convert", "--to", "png", "-o", "together", "a.GRA", "b.GRA", "c.GFX"}, &err), 0) << err;
    // a.GRA is left out because it is the first file of the run and has nothing before it to
    // inherit.
    for (const char* f : {"b.GRA", "c.GFX"}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(run_binary({"convert", f, "alone.png"}, &err), 0) << err;
        // Takes the first character only: "b.GRA" gives "b", and so together/b.png.
        std::string stem(f, 1);
        EXPECT_EQ(sprite_of_png(dir.read("together/" + stem + ".png")).pixels,
                  sprite_of_png(dir.read("alone.png")).pixels);
    }
}

}  // namespace
