// One sprite as source code, built as the programs that use it build it: its
// C by gcc and clang, as C99 and as C++17, with every warning an error, in
// one translation unit and in two; its assembler by NASM, GNU as and ca65,
// each linked with a C program that prints the sprite back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/assemblers.h"
#include "support/machine.h"
#include "support/shell.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

// Starts with a space because it is appended straight to a compiler's name and options.
constexpr const char* kWarnings = " -Wall -Wextra -Werror -pedantic";

// The sprite as the printing programs print it: a line of hex bytes a row.
std::string printed(const Sprite& s, bool packed) {
    std::string out;
    char hex[8];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; x += packed ? 2 : 1) {
            // Packed, the left pixel takes the high four bits: colours 5 and 12 print as 5c, where
            // the unpacked form prints 050c. This needs colours of at most 15.
            std::snprintf(hex, sizeof hex, "%02x", packed ? s.at(x, y) << 4 | s.at(x + 1, y) : s.at(x, y));
            out += hex;
        }
        out += "\n";
    }
    return out;
}

// A C89 main (cc65 takes no more) that prints the table `hero`; `before` is
// what gives it the table.
std::string printing_main(const std::string& before, bool packed) {
    // The number of bytes in a row, not of pixels: packed rows hold two pixels a byte. It must
    // agree with the second dimension that declaration() gives.
    std::string side = packed ? "8" : "16";
    return "#include <stdio.h>\n" + before +
           "int main(void) {\n"
           "    unsigned y, x;\n"
           "    for (y = 0; y < 16; ++y) {\n"
           "        for (x = 0; x < " +
           side +
           "; ++x) printf(\"%02x\", hero[y][x]);\n"
           "        printf(\"\\n\");\n"
           "    }\n"
           "    return 0;\n"
           "}\n";
}

// Declares the table for a main that doesn't include the header. C++ needs extern "C" to give the
// table the linkage of an object made by a C compiler or an assembler, and C has no such syntax,
// hence the two branches.
std::string declaration(bool packed) {
    std::string type = std::string("const unsigned char hero[16][") + (packed ? "8" : "16") + "];\n";
    return "#ifdef __cplusplus\nextern \"C\" " + type + "#else\nextern " + type + "#endif\n";
}

// Each test gets its own folder and the same sprite. A test converts hero.png into the output it
// wants, builds a program around it, and compares what the program prints with printed().
struct Source : ::testing::Test {
    TempDir dir;
    Sprite sprite = random_sprite(91);
    void SetUp() override { dir.write("hero.png", rgb_png_of(sprite, host::convert::machine_palette())); }
    void write(const std::string& name, const std::string& text) const { dir.write(name, {text.begin(), text.end()}); }
    // With an empty `syntax` the option is left out and the output's extension decides. A failed
    // ASSERT leaves only this helper: the test is marked as failed but goes on.
    void convert(const std::string& output, bool packed, const std::string& syntax = "") const {
        std::vector<std::string> args = {"convert", "hero.png", output};
        if (packed) args.push_back("--packed");
        if (!syntax.empty()) args.insert(args.end(), {"--asm-syntax", syntax});
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
    }
};

// How a program takes the sprite: the files it compiles, each with what it
// holds, and the output the converter writes for it.
struct Layout {
    const char* what;
    const char* output;
    // Read only for the header; hero.c is always compiled beside main.c.
    bool two_files;
};
// The first layout fails if a second include defines the table again, the second if two objects
// that hold the table clash at link time or if an unused table draws a warning. The third has no
// header, so it tests the definition in the source file by itself.
const Layout kLayouts[] = {
    {"the header included twice in one file", "hero.h", false},
    {"the header included in two files, one of them not using it", "hero.h", true},
    {"the source file beside a main that declares the table", "hero.c", true},
};

TEST_F(Source, ASpritesCBuildsWithEveryWarningAnErrorInCAndCxxInOneTranslationUnitAndTwo) {
    // -x sets the language whatever the extension, so the same .c files are built as C and as C++.
    const char* compilers[] = {"gcc -x c -std=c99", "clang -x c -std=c99", "g++ -x c++ -std=c++17",
                               "clang++ -x c++ -std=c++17"};
    for (bool packed : {false, true}) {
        for (const Layout& layout : kLayouts) {
            // Writes over the output of the round before, so the packed round does not build with
            // the unpacked table.
            convert(layout.output, packed);
            std::string include = "#include \"hero.h\"\n";
            // Made a std::string so that the text is compared, not the two pointers.
            bool header = std::string(layout.output) == "hero.h";
            std::string files = "main.c";
            if (!header) {
                write("main.c", printing_main(declaration(packed), packed));
                files += " hero.c";
            } else if (layout.two_files) {
                // main.c only declares other(), which is enough to give the second file a reason
                // to be there; other.c includes the header and never touches the table.
                write("main.c", printing_main(include + "int other(void);\n", packed));
                write("other.c", include + "int other(void) { return 0; }\n");
                files += " other.c";
            } else {
                write("main.c", printing_main(include + include, packed));
            }
            for (const char* compiler : compilers) {
                SCOPED_TRACE(std::string(compiler) + ": " + layout.what + (packed ? ", packed" : ""));
                std::string out;
                ASSERT_EQ(run_shell(std::string(compiler) + kWarnings + " -o program " + files, out), 0) << out;
                ASSERT_EQ(run_shell("./program", out), 0);
                // The program's output is compared whole, so a missing row or an extra byte fails
                // as surely as a wrong colour.
                EXPECT_EQ(out, printed(sprite, packed));
            }
        }
    }
}

// Here the table and main come from different languages, so the link succeeds only if the extern
// "C" declaration in main.cpp names the very symbol that the C compiler put in hero.o.
TEST_F(Source, ASourceFileCompiledAsCLinksWithACxxProgram) {
    for (const char* c : {"gcc", "clang"}) {
        SCOPED_TRACE(c);
        convert("hero.c", false);
        write("main.cpp", printing_main(declaration(false), false));
        std::string out;
        ASSERT_EQ(run_shell(std::string(c) + " -std=c99" + kWarnings + " -c -o hero.o hero.c", out), 0) << out;
        // The C++ driver of the same family does the link, because it brings in the C++ library.
        std::string cxx = std::string(c) == "gcc" ? "g++" : "clang++";
        ASSERT_EQ(run_shell(cxx + " -std=c++17" + kWarnings + " -o program main.cpp hero.o", out), 0) << out;
        ASSERT_EQ(run_shell("./program", out), 0);
        EXPECT_EQ(out, printed(sprite, false));
    }
}

TEST_F(Source, EachAssemblersSpriteLinksWithACProgramThatPrintsItBack) {
    struct Case {
        const char* output;
        const char* syntax;  // --asm-syntax, or "" for the extension's
        Assembler assembler;
        bool packed;
    };
    // With no syntax named, .asm means NASM and .s means GNU as. Naming one overrides the
    // extension both ways: nasm in a .s file, gas in a .asm file. ca65 has no extension of its own
    // here and is always named.
    const Case cases[] = {
        {"hero.asm", "", Assembler::Nasm, false},   {"hero.asm", "", Assembler::Nasm, true},
        {"hero.s", "nasm", Assembler::Nasm, false}, {"hero.s", "", Assembler::Gas, false},
        {"hero.s", "", Assembler::GasByCc, true},   {"hero.asm", "gas", Assembler::Gas, false},
        {"hero.s", "ca65", Assembler::Ca65, false}, {"hero.asm", "ca65", Assembler::Ca65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(commands_of(c.assembler).name) + ": " + c.output + (c.packed ? ", packed" : ""));
        // A skip leaves the whole test, so the cases after the first assembler that isn't there
        // don't run; those before it have been checked.
        if (!assembler_installed(c.assembler))
            GTEST_SKIP() << commands_of(c.assembler).programs << " not installed (the install script lists them)";
        convert(c.output, c.packed, c.syntax);
        // main.c is written again for each case, because the row length in its declaration and its
        // loop depends on packing.
        write("main.c", printing_main(declaration(c.packed), c.packed));
        std::string out;
        ASSERT_EQ(assemble(c.assembler, c.output, "hero.o", out), 0) << out;
        ASSERT_EQ(link_and_run(c.assembler, "main.c", "hero.o", out), 0) << out;
        EXPECT_EQ(out, printed(sprite, c.packed));
    }
}

// Each of NASM's ELF formats gets the note that keeps the stack from being
// executable (ELF linkers assume it is without one), and the same data.
TEST_F(Source, NasmsSpriteHasItsDataAndNoExecutableStackInEveryElfFormat) {
    if (!assembler_installed(Assembler::Nasm)) GTEST_SKIP() << "nasm is not installed (the install script lists it)";
    convert("hero.asm", false);
    // "elf" is NASM's other name for elf32. The objects are inspected but never linked or run, so
    // the 32-bit formats need no 32-bit C library.
    for (const char* format : {"elf64", "elf32", "elf", "elfx32"}) {
        SCOPED_TRACE(format);
        std::string out;
        ASSERT_EQ(run_shell(std::string("nasm -f ") + format + " -o hero.o hero.asm", out), 0) << out;
        // -W keeps each section on one line with its name in full, so the search can't miss a name
        // that was cut short.
        ASSERT_EQ(run_shell("readelf -SW hero.o", out), 0) << out;
        EXPECT_NE(out.find(".note.GNU-stack"), std::string::npos) << out;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(read_only_bytes(Assembler::Nasm, "hero.o", dir, bytes, out), 0) << out;
        // Unpacked data is one byte a pixel, row by row, so it must equal the sprite's pixels
        // exactly: 256 bytes and nothing after them.
        EXPECT_EQ(bytes, std::vector<uint8_t>(sprite.pixels.begin(), sprite.pixels.end()));
    }
}

TEST(SourceCommandLine, TheAssemblerSyntaxIsOneOfThreeForAnAssemblerOutput) {
    // The first case has an assembler output but an unknown syntax. The others have a known syntax
    // but no assembler output, with the output named in three ways: as a file, by --to and by
    // --header.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--asm-syntax", "masm", "a.GRA", "a.asm"}, "--asm-syntax is nasm, gas or ca65, not masm"},
        {{"--asm-syntax", "gas", "a.GRA", "a.c"},
         "--asm-syntax is the syntax of an assembler output (.asm, .s), and there is none"},
        {{"--asm-syntax", "ca65", "--to", "png", "a.GRA"},
         "--asm-syntax is the syntax of an assembler output (.asm, .s), and there is none"},
        {{"--asm-syntax", "nasm", "--header", "all.h", "a.GRA"},
         "--asm-syntax is the syntax of an assembler output (.asm, .s), and there is none"},
    };
    for (const auto& [options, message] : cases) expect_convert_usage_error(options, message);
}

}  // namespace
