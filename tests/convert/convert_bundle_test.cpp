// All inputs in one C header or one assembler file, built as a game would:
// compiled with every warning an error in a program that prints sprites back
// by their names, assembled by NASM into the bytes of palette and sprites,
// and assembled by NASM, GNU as and ca65 into objects a C program links with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/assemblers.h"
#include "support/machine.h"
#include "support/shell.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

// Checks the converter's bundles by giving them to real compilers and assemblers and comparing the
// result with the sprites the inputs were made from. The Bundle fixture keeps the sprites in
// memory and turns each into a .GRA input; its tests run the converter on those inputs, wrap the
// output in a small generated program, build it and compare what comes out with an expectation
// worked out from the kept sprites. kInputs, kConstants and the fixture's sprites share one order,
// and the comparisons depend on it. The two tests without the fixture cover include guards and
// refused options.
std::string text_of(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// Names that meet once made identifiers in capitals, a keyword, and one
// that would be the count's.
const std::vector<std::string> kInputs = {"if", "run 1", "Run-1", "count", "3-d"};
// What each is called in the header "my sprites.h", in the inputs' order.
const std::vector<std::string> kConstants = {"MY_SPRITES_IF", "MY_SPRITES_RUN_1", "MY_SPRITES_RUN_1_2",
                                             "MY_SPRITES_COUNT_2", "MY_SPRITES_3_D"};

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and its
// own five inputs. The relative file names rely on TempDir being the working directory too.
struct Bundle : ::testing::Test {
    TempDir dir;
    std::vector<Sprite> sprites;
    void SetUp() override {
        for (std::size_t k = 0; k < kInputs.size(); ++k) {
            // The numbers 60 to 64 give the inputs different pictures, so a constant that holds
            // another sprite's index shows up as wrong pixels.
            sprites.push_back(random_sprite(60 + static_cast<unsigned>(k)));
            // The PNG is overwritten in each round; only the .GRA made from it is an input later.
            dir.write("made.png", rgb_png_of(sprites.back(), host::convert::machine_palette()));
            // A fatal failure in SetUp keeps GoogleTest from running the test's body, so no test
            // goes on with an input missing.
            ASSERT_EQ(run_binary({"convert", "made.png", kInputs[k] + ".GRA"}), 0);
        }
    }
    // Puts the options before the inputs and the inputs in the order of kInputs. That order
    // decides the index each constant gets and which of two clashing names takes the suffix: "run
    // 1" comes first and stays RUN_1, "Run-1" becomes RUN_1_2.
    std::vector<std::string> convert_args(std::vector<std::string> options) const {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), options.begin(), options.end());
        for (const std::string& in : kInputs) args.push_back(in + ".GRA");
        return args;
    }
};

// Prints every sprite by its constant, in the inputs' order, then the palette.
std::string printing_program(bool packed) {
    // The comma left after the last constant is allowed in a C or C++ initialiser, so the list
    // needs no trimming.
    std::string list;
    for (const std::string& c : kConstants) list += c + ", ";
    // A packed row holds its 16 pixels in 8 bytes; the loop bound has to match the table's last
    // dimension.
    std::string side = packed ? "8" : "16";
    return "#include \"my sprites.h\"\n#include \"my sprites.h\" /* a second time: the guard keeps it once */\n"
           "#include <stdio.h>\n"
           "int main(void) {\n"
           "    const int order[] = {" +
           list +
           "};\n"
           "    unsigned k, y, x;\n"
           "    if (sizeof order / sizeof order[0] != MY_SPRITES_COUNT) return 1;\n"
           "    for (k = 0; k < MY_SPRITES_COUNT; ++k)\n"
           "        for (y = 0; y < 16; ++y) {\n"
           "            for (x = 0; x < " +
           side +
           "; ++x) printf(\"%02x\", my_sprites_sprites[order[k]][y][x]);\n"
           "            printf(\"\\n\");\n"
           "        }\n"
           "    for (k = 0; k < 16; ++k)\n"
           "        printf(\"%02x%02x%02x\\n\", my_sprites_palette[k][0], my_sprites_palette[k][1], "
           "my_sprites_palette[k][2]);\n"
           "    return 0;\n"
           "}\n";
}

// Works out the text both generated programs must print: one line of hex for each sprite row, then
// one for each palette colour. A row is 32 digits with a byte a pixel and 16 when packed.
std::string printed(const std::vector<Sprite>& sprites, bool packed) {
    std::string out;
    // Exactly enough for the longest text, a palette line: six digits, the newline and the
    // terminating zero.
    char hex[8];
    for (const Sprite& s : sprites) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; x += packed ? 2 : 1) {
                // The left pixel goes in the high nibble: colours 12 and 5 side by side give C5.
                int byte = packed ? s.at(x, y) << 4 | s.at(x + 1, y) : s.at(x, y);
                std::snprintf(hex, sizeof hex, "%02x", byte);
                out += hex;
            }
            out += "\n";
        }
    }
    for (const platform::Rgb& c : host::convert::machine_palette()) {
        std::snprintf(hex, sizeof hex, "%02x%02x%02x\n", c.r, c.g, c.b);
        out += hex;
    }
    return out;
}

// The header is written again in each round over the one before, so the printing program must be
// written again as well to match the packed or unpacked table.
TEST_F(Bundle, TheHeaderCompilesWithoutAWarningAndPrintsEverySpriteBackByName) {
    struct Case {
        const char* compiler;
        bool packed;
    };
    // The -x c++ makes the compiler take print.c as C++ in spite of its extension, so the same
    // source checks the header in both languages.
    for (const Case& c : {Case{"cc -std=c99 -pedantic", false}, Case{"cc -std=c99 -pedantic", true},
                          Case{"c++ -x c++ -std=c++17", false}, Case{"clang -std=c99 -pedantic", true},
                          Case{"clang++ -x c++ -std=c++17 -pedantic", false}}) {
        SCOPED_TRACE(std::string(c.compiler) + (c.packed ? ", packed" : ""));
        std::vector<std::string> options = {"--header", "my sprites.h"};
        if (c.packed) options.push_back("--packed");
        std::string err;
        ASSERT_EQ(run_binary(convert_args(options), &err), 0) << err;
        std::string program = printing_program(c.packed);
        dir.write("print.c", {program.begin(), program.end()});
        std::string out;
        // With -Werror a single warning from the header gives a nonzero status, and the output
        // then explains the failure.
        ASSERT_EQ(run_shell(std::string(c.compiler) + " -Wall -Wextra -Werror -o print print.c", out), 0) << out;
        // The program returns 1 when the header's count differs from the number of constants, so
        // status 0 already proves the count.
        ASSERT_EQ(run_shell("./print", out), 0);
        EXPECT_EQ(out, printed(sprites, c.packed));
    }
}

TEST_F(Bundle, AProgramThatUsesOneTableOfTheHeaderCompilesWithoutAWarning) {
    std::string err, out;
    ASSERT_EQ(run_binary(convert_args({"--header", "my sprites.h"}), &err), 0) << err;
    // The palette stays unused here, as it may in a game, and a warning about that would fail the
    // build. The program is compiled with -c and not run, so its return value has no meaning.
    std::string program =
        "#include \"my sprites.h\"\nint main(void) { return my_sprites_sprites[MY_SPRITES_IF][0][0] > 15; }\n";
    dir.write("one.c", {program.begin(), program.end()});
    EXPECT_EQ(run_shell("cc -std=c99 -Wall -Wextra -Werror -c -o one.o one.c", out), 0) << out;
}

// Includes the bundle twice and exports its constants in their order, the
// count last, as `consts`.
std::string constants_wrapper(Assembler a, const std::string& bundle) {
    // The bytes come out as 0, 1, 2, 3, 4 and then the count, 5, when the constants number the
    // sprites in the inputs' order.
    std::string list;
    for (const std::string& c : kConstants) list += c + ", ";
    list += "MY_SPRITES_COUNT\n";
    switch (a) {
        case Assembler::Nasm:
            return "%include \"" + bundle + "\"\n%include \"" + bundle + "\"\nglobal consts\nconsts:\n    db " + list;
        // The C compiler that goes with ca65 puts an underscore before C names, so the C program's
        // consts is _consts here.
        case Assembler::Ca65:
            return ".include \"" + bundle + "\"\n.include \"" + bundle + "\"\n.export _consts\n_consts:\n    .byte " +
                   list;
        default:
            return ".include \"" + bundle + "\"\n.include \"" + bundle + "\"\n    .globl consts\nconsts:\n    .byte " +
                   list;
    }
}

// Prints every sprite by the index its constant holds, then the palette.
std::string linked_program(bool packed) {
    // The C program can't see the assembler's constants, so the table sizes are written into it as
    // numbers, and it reads the indexes and the count from the exported consts: five indexes, then
    // consts[5], which must be 5.
    std::string side = packed ? "8" : "16";
    std::string count = std::to_string(kConstants.size());
    return "#include <stdio.h>\n"
           "extern const unsigned char my_sprites_palette[16][3];\n"
           "extern const unsigned char my_sprites_sprites[" +
           count + "][16][" + side +
           "];\n"
           "extern const unsigned char consts[" +
           count +
           " + 1];\n"
           "int main(void) {\n"
           "    unsigned k, y, x;\n"
           "    if (consts[" +
           count + "] != " + count +
           ") return 1;\n"
           "    for (k = 0; k < " +
           count +
           "; ++k)\n"
           "        for (y = 0; y < 16; ++y) {\n"
           "            for (x = 0; x < " +
           side +
           "; ++x) printf(\"%02x\", my_sprites_sprites[consts[k]][y][x]);\n"
           "            printf(\"\\n\");\n"
           "        }\n"
           "    for (k = 0; k < 16; ++k)\n"
           "        printf(\"%02x%02x%02x\\n\", my_sprites_palette[k][0], my_sprites_palette[k][1], "
           "my_sprites_palette[k][2]);\n"
           "    return 0;\n"
           "}\n";
}

TEST_F(Bundle, EachAssemblersBundleLinksWithACProgramThatPrintsEverySpriteBackByItsConstant) {
    struct Case {
        const char* output;
        // The .s extension alone selects GNU as, so ca65 has to be asked for by name.
        const char* syntax;  // --asm-syntax, or "" for the extension's
        Assembler assembler;
        bool packed;
    };
    const Case cases[] = {
        {"my sprites.asm", "", Assembler::Nasm, false},   {"my sprites.asm", "", Assembler::Nasm, true},
        {"my sprites.s", "", Assembler::Gas, false},      {"my sprites.s", "", Assembler::Gas, true},
        {"my sprites.s", "ca65", Assembler::Ca65, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(commands_of(c.assembler).name) + (c.packed ? ", packed" : ""));
        // GTEST_SKIP returns from the whole test: the cases before it have run, those after it
        // don't.
        if (!assembler_installed(c.assembler))
            GTEST_SKIP() << commands_of(c.assembler).programs << " not installed (the install script lists them)";
        std::vector<std::string> options = {"--asm-bundle", c.output};
        if (c.packed) options.push_back("--packed");
        // An empty syntax leaves the option out, which tests the choice made from the output's
        // extension.
        if (*c.syntax != '\0') options.insert(options.end(), {"--asm-syntax", c.syntax});
        std::string err, out;
        ASSERT_EQ(run_binary(convert_args(options), &err), 0) << err;
        std::string wrapper = constants_wrapper(c.assembler, c.output), program = linked_program(c.packed);
        // The wrapper includes the bundle, so all.s is the one source to assemble and all.o holds
        // tables and consts together.
        dir.write("all.s", {wrapper.begin(), wrapper.end()});
        dir.write("main.c", {program.begin(), program.end()});
        ASSERT_EQ(assemble(c.assembler, "all.s", "all.o", out), 0) << out;
        ASSERT_EQ(link_and_run(c.assembler, "main.c", "all.o", out), 0) << out;
        EXPECT_EQ(out, printed(sprites, c.packed));
    }
}

// A flat binary has no object format around the data, so the whole output can be compared byte for
// byte, and padding or a changed order would show.
TEST_F(Bundle, NasmAssemblesThePaletteTheSpritesAndTheirIndexes) {
    if (::access("/usr/bin/nasm", X_OK) != 0) GTEST_SKIP() << "nasm is not installed (the install script lists it)";
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "a byte a pixel");
        std::vector<std::string> options = {"--asm-bundle", "my sprites.asm"};
        if (packed) options.push_back("--packed");
        std::string err, out;
        ASSERT_EQ(run_binary(convert_args(options), &err), 0) << err;
        std::string wrapper = "%include \"my sprites.asm\"\n%include \"my sprites.asm\"\n    db ";
        for (const std::string& c : kConstants) wrapper += c + ", ";
        wrapper += "MY_SPRITES_COUNT\n";
        dir.write("all.asm", {wrapper.begin(), wrapper.end()});
        ASSERT_EQ(run_shell("nasm -f bin -o all.bin all.asm", out), 0) << out;
        // The expected bytes are 48 of palette, then 1280 of sprites (640 when packed), then 6 of
        // constants: 1334 or 694 in all.
        std::vector<uint8_t> want;
        for (const platform::Rgb& c : host::convert::machine_palette()) want.insert(want.end(), {c.r, c.g, c.b});
        for (const Sprite& s : sprites)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; x += packed ? 2 : 1)
                    want.push_back(static_cast<uint8_t>(packed ? s.at(x, y) << 4 | s.at(x + 1, y) : s.at(x, y)));
        // The bound is inclusive because the count follows the last index: 0 to 4, then 5.
        for (std::size_t k = 0; k <= kConstants.size(); ++k) want.push_back(static_cast<uint8_t>(k));
        EXPECT_EQ(dir.read("all.bin"), want);
    }
}

// Guards and names no compiler reserves, and names of one script or
// another that stay apart: a program includes every header at once.
TEST(BundleNames, HeadersOfAnyNameHaveGuardsNoCompilerReservesAndNoTwoShareOne) {
    TempDir dir;
    dir.write("a.png", rgb_png_of(random_sprite(80), host::convert::machine_palette()));
    ASSERT_EQ(run_binary({"convert", "a.png", "a.GRA"}), 0);
    // A name that starts with a digit or an underscore gets an N in front, as an identifier can't
    // start with a digit and C reserves an underscore followed by a capital or another underscore.
    // Characters beyond ASCII become U and their code point, so E6 97 A5 gives U65E5; a byte that
    // is not UTF-8 becomes X and its value.
    const std::pair<std::string, std::string> cases[] = {
        {"123.h", "N123_H"},
        {"_x.h", "N_X_H"},
        {"__.h", "N___H"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.h", "U65E5U672C_H"},  // Japan
        {"\xE4\xB8\xAD\xE5\x9B\xBD.h", "U4E2DU56FD_H"},  // China
        {"bad\xFF.h", "BADXFF_H"},
    };
    std::string program;
    for (const auto& [header, guard] : cases) {
        SCOPED_TRACE(guard);
        std::string err;
        ASSERT_EQ(run_binary({"convert", "--header", header, "a.GRA"}, &err), 0) << err;
        EXPECT_NE(text_of(dir.read(header)).find("#ifndef " + guard + "\n#define " + guard + "\n"), std::string::npos);
        // Collecting the headers in one program makes a table name shared by two of them a compile
        // error.
        program += "#include \"" + header + "\"\n";
    }
    program += "int main(void) { return 0; }\n";
    dir.write("all.c", {program.begin(), program.end()});
    std::string out;
    // The guards have been compared by now, so without clang only its reserved-name warnings go
    // unchecked.
    if (run_shell("command -v clang", out) != 0) GTEST_SKIP() << "clang is not installed (the fuzz build's compiler)";
    EXPECT_EQ(run_shell("clang -std=c99 -Wall -Wextra -Werror -Wreserved-identifier -Wreserved-macro-identifier -c "
                        "-o all.o all.c",
                        out),
              0)
        << out;
}

TEST(BundleCommandLine, BundlesMustBeSourceFiles) {
    // No a.GRA is made for these cases: the expected messages are about the options, not the
    // input.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--header", "out.txt", "a.GRA"}, "--header writes a .h or .c file: out.txt"},
        {{"--asm-bundle", "out.h", "a.GRA"}, "--asm-bundle writes an .asm or .s file: out.h"},
        {{"--header", "out.h", "--to", "png", "a.GRA"},
         "--sheet, --gif, --header and --asm-bundle write one file each; --to and -o do not apply"},
    };
    for (const auto& [options, message] : cases) expect_convert_usage_error(options, message);
}

}  // namespace
