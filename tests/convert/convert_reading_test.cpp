// What the converter reads means what the user drew: indexed PNGs of other
// programs by their colours, names in any case, and what it writes for other
// programs' tools (a C compiler, an assembler) taken as it is meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/assemblers.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

std::string text_of(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// "command -v" is built into the shell, hence the call through sh. The name is pasted into the
// command as it stands, so it has to be one plain word.
bool installed(const std::string& program) { return run_program("sh", {"-c", "command -v " + program}) == 0; }

// ImageMagick's command, under the name of version 7 or of Debian's version 6.
std::string imagemagick() {
    // The first name found wins, so version 7's command is preferred and the general name
    // "convert" comes last. An empty result tells the caller to skip its test.
    for (const char* name : {"magick", "convert-im6.q16", "convert"})
        if (installed(name)) return name;
    return "";
}

// The sprite as a plain PPM, which any paint program reads.
std::vector<uint8_t> ppm_of(const Sprite& s, const std::vector<int>& offsets = {}) {
    host::convert::Palette pal = host::convert::machine_palette();
    std::string text = "P3\n16 16\n255\n";
    for (std::size_t k = 0; k < s.pixels.size(); ++k) {
        platform::Rgb c = pal[s.pixels[k]];
        // Offsets are listed by pixel in reading order and may stop early; pixels past the end get
        // 0. The offset is added to red alone and not clamped, so the sum must stay within 0 to
        // 255.
        int off = k < offsets.size() ? offsets[k] : 0;
        text += std::to_string(c.r + off) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    }
    return {text.begin(), text.end()};
}

// Five colours in stripes, red first: another program lists them in the
// order it meets them, which is not their colour numbers' order.
Sprite five_colours() {
    // The order matters: pixel (0, 0) gets colour 4, so a program that numbers colours as it meets
    // them calls it 0. The stripes run diagonally; pixel (3, 4) takes entry 7 % 5 = 2, which is
    // colour 3.
    const uint8_t colours[] = {4, 15, 3, 2, 13};
    Sprite s;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) s.at(x, y) = colours[(x + y) % 5];
    return s;
}

TEST(ConvertReading, AnIndexedPngFromImageMagickKeepsItsColours) {
    std::string magick = imagemagick();
    if (magick.empty()) GTEST_SKIP() << "ImageMagick is not installed (the install script lists it)";
    TempDir dir;
    Sprite s = five_colours();
    dir.write("drawn.ppm", ppm_of(s));
    std::string err;
    // The PNG8: prefix makes ImageMagick write an indexed PNG instead of choosing the type itself.
    ASSERT_EQ(run_program(magick, {"drawn.ppm", "PNG8:drawn.png"}, &err), 0) << err;
    std::vector<uint8_t> png = dir.read("drawn.png");
    ASSERT_GT(png.size(), 26u);
    // Byte 25 is the PNG's colour type: 8 bytes of signature, 4 of length, 4 of chunk name, 8 of
    // width and height and 1 of depth come before it. Type 3 means indexed; with another type the
    // rest would not test the reading of palettes.
    ASSERT_EQ(png[25], 3) << "ImageMagick wrote an indexed PNG";

    ASSERT_EQ(run_binary({"convert", "drawn.png", "back.png"}, &err), 0) << err;
    EXPECT_EQ(sprite_of_png(dir.read("back.png")).pixels, s.pixels);
    // by its indexes, the first colour met is 0 whatever it looks like
    ASSERT_EQ(run_binary({"convert", "--by-index", "drawn.png", "indexes.png"}, &err), 0) << err;
    Sprite indexes = sprite_of_png(dir.read("indexes.png"));
    // The sprite has colour 4 here, so a 0 shows that the file's index was taken and its colour
    // ignored.
    EXPECT_EQ(indexes.at(0, 0), 0);
    EXPECT_NE(indexes.pixels, s.pixels);

    // colours a little off are named, or taken to the nearest with --nearest
    std::vector<int> offsets(256, 0);
    offsets[0] = 1;  // red #AB0000 at (0, 0)
    dir.write("off.ppm", ppm_of(s, offsets));
    ASSERT_EQ(run_program(magick, {"off.ppm", "PNG8:off.png"}, &err), 0) << err;
    EXPECT_EQ(run_binary({"convert", "off.png", "back.png"}, &err), 1);
    EXPECT_EQ(err,
              "mosaiko convert: off.png: pixel (0, 0) has colour #AB0000, which is not in the palette (--nearest "
              "takes the nearest)\n");
    // #AB0000 is one step of red away from colour 4, #AA0000, so taking the nearest must give back
    // the sprite without the offset.
    ASSERT_EQ(run_binary({"convert", "--nearest", "off.png", "back.png"}, &err), 0) << err;
    EXPECT_EQ(sprite_of_png(dir.read("back.png")).pixels, s.pixels);
}

TEST(ConvertReading, ItsOwnPngsAreStillReadByIndex) {
    TempDir dir;
    // colours 3 and 5 look the same: only the index tells them apart
    std::string hex;
    host::convert::Palette pal = host::convert::machine_palette();
    pal[5] = pal[3];
    // Holds exactly six hex digits, the newline and the terminating NUL.
    char line[8];
    for (const platform::Rgb& c : pal) {
        std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
        hex += line;
    }
    dir.write("same.hex", {hex.begin(), hex.end()});
    Sprite s = random_sprite(71);
    // Places both look-alike colours in the picture, so the test does not depend on what the
    // random sprite happens to contain.
    s.at(0, 0) = 5;
    s.at(1, 0) = 3;
    // Written with the machine's palette, in which 3 and 5 still differ, and converted without
    // --palette, so that pic.GRA starts out with the right numbers.
    dir.write("pic.png", rgb_png_of(s, host::convert::machine_palette()));
    std::string err;
    ASSERT_EQ(run_binary({"convert", "pic.png", "pic.GRA"}, &err), 0) << err;
    // The empty string stands for a run without --transparent. The second run makes colour 5
    // transparent, and its index must survive that too.
    for (const char* transparent : {"", "5"}) {
        SCOPED_TRACE(transparent);
        std::vector<std::string> options = {"--palette", "same.hex"};
        if (*transparent) options.insert(options.end(), {"--transparent", transparent});
        auto with = [&](std::vector<std::string> args) {
            // Inserts the options just after the word "convert", giving for example "convert
            // --palette same.hex pic.GRA own.png". The arguments are taken by value, so the
            // caller's list is not changed.
            args.insert(args.begin() + 1, options.begin(), options.end());
            return args;
        };
        ASSERT_EQ(run_binary(with({"convert", "pic.GRA", "own.png"}), &err), 0) << err;
        ASSERT_EQ(run_binary(with({"convert", "own.png", "back.GRA"}), &err), 0) << err;
        EXPECT_EQ(dir.read("back.GRA"), dir.read("pic.GRA"));
    }
}

TEST(ConvertReading, ANameInTheWrongCaseFindsTheOneFileOfThatName) {
    TempDir dir;
    std::filesystem::create_directory("sprites");
    dir.write("sprites/coin.png", rgb_png_of(random_sprite(72), host::convert::machine_palette()));
    std::string err;
    ASSERT_EQ(run_binary({"convert", "sprites/coin.png", "sprites/coin.GRA"}, &err), 0) << err;
    // No picture is given: --palette-out alone writes the palette file that a case below asks for
    // as MACHINE.hex.
    ASSERT_EQ(run_binary({"convert", "--palette-out", "machine.hex"}), 0);
    struct Case {
        std::vector<std::string> args;
        const char* output;
    };
    // The order counts, as the last case slices the sheet.png that the third one wrote. Outputs
    // named by the converter keep the spelling the user typed, not the file's: Coin.Gra gives
    // Coin.png and SHEET.PNG gives SHEET_r0_c0.png.
    const Case cases[] = {
        {{"sprites/COIN.gra", "one.png"}, "one.png"},
        {{"--to", "png", "-o", "batch", "sprites/Coin.Gra"}, "batch/Coin.png"},
        {{"--sheet", "sheet.png", "sprites/coin.gra"}, "sheet.png"},
        {{"--palette", "MACHINE.hex", "sprites/coin.GRA", "palette.png"}, "palette.png"},
        {{"--slice", "SHEET.PNG", "--to", "png", "-o", "cut"}, "cut/SHEET_r0_c0.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        // Each route starts from the same sprite, so one expected picture serves all the cases.
        EXPECT_EQ(sprite_of_png(dir.read(c.output)).pixels, random_sprite(72).pixels);
    }
    // the output is the input under another case of its name: refused
    EXPECT_EQ(run_binary({"convert", "sprites/COIN.png", "sprites/coin.png"}, &err), 1);
    // The input's name resolves to sprites/coin.png, which is also the output, so the check has to
    // compare the files found and not the names as typed.
    EXPECT_EQ(err, "mosaiko convert: sprites/coin.png: refused: it is one of the inputs\n");
    // the exact name is taken when it is there; two others are named
    dir.write("sprites/COIN.GRA", {1, 2, 3});
    // From here on two files differ only in case, which needs a file system that tells the cases
    // apart. An exact match must win before any search that ignores case.
    ASSERT_EQ(run_binary({"convert", "sprites/coin.GRA", "exact.png"}, &err), 0) << err;
    EXPECT_EQ(run_binary({"convert", "sprites/Coin.gra", "two.png"}, &err), 1);
    EXPECT_EQ(err,
              "mosaiko convert: sprites/Coin.gra: cannot be read: no such file, and two differ from it only in case: "
              "sprites/COIN.GRA and sprites/coin.GRA\n");
    // A refusal for an ambiguous name must leave no output behind.
    EXPECT_FALSE(dir.exists("two.png"));
}

// A program that uses the sprite or palette, so that the compiler checks the
// declaration and the values.
struct SourceCase {
    const char* output;
    const char* identifier;
};

TEST(ConvertReading, SourceCodeNamedAfterAKeywordCompilesAndAssembles) {
    TempDir dir;
    Sprite s = random_sprite(73);
    dir.write("pic.png", rgb_png_of(s, host::convert::machine_palette()));
    // A keyword of C or C++ gets an underscore at its end, a name starting with a digit or
    // underscore gets an n in front, and a character outside ASCII becomes u and its code point,
    // so the bytes E6 97 A5 become u65E5. The name ax stays as it is, since it means something
    // only to an assembler.
    const SourceCase c_cases[] = {
        {"int.c", "int_"},
        {"char.h", "char_"},
        {"static.c", "static_"},
        {"_Bool.c", "n_Bool"},
        {"class.h", "class_"},
        {"ship.c", "ship"},
        {"ax.c", "ax"},
        {"3d.c", "n3d"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.c", "u65E5u672C"},
        {"\xE4\xB8\xAD\xE5\x9B\xBD.c", "u4E2Du56FD"},
    };
    std::string err;
    for (const SourceCase& c : c_cases) {
        SCOPED_TRACE(c.output);
        ASSERT_EQ(run_binary({"convert", "pic.png", c.output}, &err), 0) << err;
        // Including the generated file makes a wrong identifier a compile error. The array is
        // indexed by row first, [3][5], while at(5, 3) takes x first; the program returns 0 when
        // the two agree.
        std::string program = "#include \"" + std::string(c.output) + "\"\nint main(void) { return " + c.identifier +
                              "[3][5] == " + std::to_string(s.at(5, 3)) + " ? 0 : 1; }\n";
        dir.write("main.c", {program.begin(), program.end()});
        // -Werror turns any warning about the generated source into a failure.
        ASSERT_EQ(run_program("cc", {"-Wall", "-Werror", "-o", "main", "main.c"}, &err), 0) << err;
        EXPECT_EQ(run_program("./main", {}), 0) << "the value at row 3, column 5";
    }
    // A label is also never a C keyword: C programs link with it.
    struct AsmCase {
        const char* output;
        const char* syntax;  // --asm-syntax, or "" for the extension's
        Assembler assembler;
        const char* label;
    };
    // Which names are reserved depends on the assembler: times needs the underscore for NASM but
    // not for GNU as, which also accepts EAX as its registers are written with a % sign. For ca65,
    // rmb7 is an instruction but rmb8 is not, as the bit number ends at 7.
    const AsmCase asm_cases[] = {
        {"ax.asm", "", Assembler::Nasm, "ax_"},       {"EAX.asm", "", Assembler::Nasm, "EAX_"},
        {"r15d.asm", "", Assembler::Nasm, "r15d_"},   {"xmm31.asm", "", Assembler::Nasm, "xmm31_"},
        {"byte.asm", "", Assembler::Nasm, "byte_"},   {"times.s", "nasm", Assembler::Nasm, "times_"},
        {"int.asm", "", Assembler::Nasm, "int_"},     {"ship.asm", "", Assembler::Nasm, "ship"},
        {"EAX.s", "", Assembler::Gas, "EAX"},         {"times.s", "", Assembler::Gas, "times"},
        {"int.s", "", Assembler::Gas, "int_"},        {"ship.asm", "gas", Assembler::Gas, "ship"},
        {"lda.s", "ca65", Assembler::Ca65, "lda_"},   {"X.s", "ca65", Assembler::Ca65, "X_"},
        {"rmb7.s", "ca65", Assembler::Ca65, "rmb7_"}, {"rmb8.s", "ca65", Assembler::Ca65, "rmb8"},
        {"ax.s", "ca65", Assembler::Ca65, "ax"},
    };
    for (const AsmCase& c : asm_cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.syntax);
        // GTEST_SKIP leaves the whole test, not just this round, so the cases are grouped by
        // assembler and those before the missing one have already run.
        if (!assembler_installed(c.assembler))
            GTEST_SKIP() << commands_of(c.assembler).programs << " not installed (the install script lists them)";
        std::vector<std::string> args = {"convert", "pic.png", c.output};
        if (*c.syntax != '\0') args.insert(args.end(), {"--asm-syntax", c.syntax});
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        // The newlines on both sides require the label to stand alone on its line, so a longer
        // name that merely ends in it does not match.
        EXPECT_NE(text_of(dir.read(c.output)).find("\n" + std::string(c.label) + ":\n"), std::string::npos);
        std::string out;
        ASSERT_EQ(assemble(c.assembler, c.output, "sprite.o", out), 0) << out;
        std::vector<uint8_t> bytes;
        // Reads the data back from the object file, so the values are checked as the assembler
        // understood them: one byte per pixel, in reading order.
        ASSERT_EQ(read_only_bytes(c.assembler, "sprite.o", dir, bytes, out), 0) << out;
        EXPECT_EQ(bytes, std::vector<uint8_t>(s.pixels.begin(), s.pixels.end()));
    }
}

TEST(ConvertReading, APaletteOutAsSourceCodeIsATableOfItsColours) {
    TempDir dir;
    host::convert::Palette pal = host::convert::machine_palette();
    std::vector<uint8_t> rgb;
    for (const platform::Rgb& c : pal) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    std::string err, out;
    ASSERT_EQ(run_binary({"convert", "--palette-out", "colours.c"}, &err, &out), 0) << err;
    // With no picture to convert, the palette itself counts as the one file.
    EXPECT_EQ(out, "mosaiko convert: 1 file converted, 0 failed\n");
    std::string c = text_of(dir.read("colours.c"));
    EXPECT_NE(c.find("\nconst unsigned char colours[16][3] = {\n"
                     "    {0x00, 0x00, 0x00},\n    {0x00, 0x00, 0xAA},\n"),
              std::string::npos)
        << c;
    // Looks at colours 12 and 15 and at all three channels, so swapped rows or a reversed channel
    // order would show.
    std::string program =
        "#include \"colours.c\"\nint main(void) { return colours[12][0] == 0xFF && colours[12][1] == "
        "0x55 && colours[15][2] == 0xFF ? 0 : 1; }\n";
    dir.write("main.c", {program.begin(), program.end()});
    ASSERT_EQ(run_program("cc", {"-Wall", "-Werror", "-o", "main", "main.c"}, &err), 0) << err;
    EXPECT_EQ(run_program("./main", {}), 0);
    // named after a keyword, it still compiles
    ASSERT_EQ(run_binary({"convert", "--palette-out", "int.h"}, &err), 0) << err;
    EXPECT_NE(text_of(dir.read("int.h")).find("unsigned char int_[16][3]"), std::string::npos);

    struct AsmCase {
        const char* output;
        const char* syntax;  // --asm-syntax, or "" for the extension's
        Assembler assembler;
        const char* first_colour;  // the label and the first line of bytes
    };
    // The last two cases write the same colours.s, each replacing the one before, so the file must
    // be searched and assembled within its own round. For ca65 a second label with a leading
    // underscore is expected, the form in which cc65's C code refers to the name.
    const AsmCase asm_cases[] = {
        {"colours.asm", "", Assembler::Nasm, "\ncolours:\n    db 000h, 000h, 000h\n"},
        {"colours.s", "", Assembler::Gas, "\ncolours:\n    .byte 0x00, 0x00, 0x00\n"},
        {"colours.s", "ca65", Assembler::Ca65, "\ncolours:\n_colours:\n    .byte $00, $00, $00\n"},
    };
    for (const AsmCase& c : asm_cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.syntax);
        if (!assembler_installed(c.assembler))
            GTEST_SKIP() << commands_of(c.assembler).programs << " not installed (the install script lists them)";
        std::vector<std::string> args = {"convert", "--palette-out", c.output};
        if (*c.syntax != '\0') args.insert(args.end(), {"--asm-syntax", c.syntax});
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        EXPECT_NE(text_of(dir.read(c.output)).find(c.first_colour), std::string::npos);
        ASSERT_EQ(assemble(c.assembler, c.output, "palette.o", out), 0) << out;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(read_only_bytes(c.assembler, "palette.o", dir, bytes, out), 0) << out;
        // The text search covers only the first colour; this compares all 48 bytes, red, green and
        // blue for each colour in turn.
        EXPECT_EQ(bytes, rgb);
    }
}

}  // namespace
