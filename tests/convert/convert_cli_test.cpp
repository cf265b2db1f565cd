// The converter's command line: modes, exit statuses, the error lines and the
// count, outputs that are whole or absent and never one of the inputs, and
// source code out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

// Runs the converter as a user would and checks its exit status, its exact messages and the files
// it leaves behind. Most tests start from a Workspace, whose pic.GRA is made by the converter
// itself from a known sprite, so a result can be compared with that sprite or with the file's
// earlier bytes. Status 2 stands for a command line that makes no sense, 1 for a run in which some
// file failed and 0 for success. The later tests pin down the text of generated source code and
// the byte positions reported for malformed include files.
std::string text_of(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// A directory with one good .GRA file, pic.GRA, made from a random sprite.
struct Workspace {
    TempDir dir;
    Workspace() {
        dir.write("pic.png", rgb_png_of(random_sprite(50), host::convert::machine_palette()));
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and GoogleTest
        // does not allow them in a constructor.
        EXPECT_EQ(run_binary({"convert", "pic.png", "pic.GRA"}), 0);
    }
};

TEST(ConvertCommandLine, BadCommandLinesAreRefusedBeforeAnyFileIsTouched) {
    // Among the cases are values just outside their range, such as transparent colour 16 where
    // colours run from 0 to 15, and options that lack their value or contradict each other.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"pic.GRA"},
        {"pic.GRA", "a.png", "b.png"},
        {"pic.GRA", "out.txt"},
        {"pic.GRA", "out.gpl"},
        {"--to", "txt", "pic.GRA"},
        {"--to", "png"},
        {"-o", "dir", "pic.GRA", "out.png"},
        {"--sheet", "sheet.gra", "pic.GRA"},
        {"--sheet", "sheet.png"},
        {"--sheet", "sheet.png", "--to", "png", "pic.GRA"},
        {"--slice", "pic.png"},
        {"--slice", "pic.png", "--to", "png", "pic.GRA"},
        {"--sheet", "s.png", "--slice", "pic.png", "--to", "gra"},
        {"--data", "map.json", "pic.GRA", "out.png"},
        {"--scale", "0", "pic.GRA", "out.png"},
        {"--scale", "x", "pic.GRA", "out.png"},
        {"--transparent", "16", "pic.GRA", "out.png"},
        {"--columns", "-1", "pic.GRA", "out.png"},
        {"--gap"},
        {"--palette-out", "pal.png"},
        {"--palette-out", "pal.GRA", "pic.GRA", "out.png"},
        {"--frobnicate", "pic.GRA", "out.png"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c) shown += a + " ";
        SCOPED_TRACE(shown);
        // A new Workspace for each case, so a file left by one command line can't be counted
        // against the next.
        Workspace w;
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.begin(), c.end());
        std::string err, out;
        EXPECT_EQ(run_binary(args, &err, &out), 2);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(err.rfind("mosaiko convert: ", 0), 0u) << err;
        // One newline means one message, however many things are wrong with the command line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(out, "");
        std::size_t files = 0;
        // The search goes into subdirectories too, so a file written under a directory given with
        // -o would be counted; directories themselves add nothing.
        for (auto& e : std::filesystem::recursive_directory_iterator(".")) files += e.is_regular_file();
        EXPECT_EQ(files, 2u) << "only pic.png and pic.GRA";
    }
}

TEST(ConvertCommandLine, EachFailingInputHasItsLineAndTheOthersAreConverted) {
    Workspace w;
    std::vector<uint8_t> gra = w.dir.read("pic.GRA");
    // A 16 x 16 block takes 4 header bytes and 16 rows of 8, 132 in all, so the first 50 leave it
    // 82 short, the number the message below must give.
    w.dir.write("short.GRA", {gra.begin(), gra.begin() + 50});
    w.dir.write("notes.txt", {'h', 'i'});
    // The copy needs another name: pic.png would be written to out/pic.png, which is already the
    // output of pic.GRA.
    w.dir.write("copy.png", w.dir.read("pic.png"));
    std::string err, out;
    // The status is 1 although two inputs succeed, and good inputs stand before and after the bad
    // ones, so a failure must not stop the run.
    EXPECT_EQ(run_binary({"convert", "--to", "png", "-o", "out", "pic.GRA", "missing.GRA", "short.GRA", "notes.txt",
                          "copy.png"},
                         &err, &out),
              1);
    EXPECT_EQ(err,
              "mosaiko convert: missing.GRA: cannot be read: No such file or directory\n"
              "mosaiko convert: short.GRA: too short by 82 bytes\n"
              "mosaiko convert: notes.txt: cannot be read: not a .gra, .gfx, .asc, .inc or .png file\n");
    // The count goes to standard output and the error lines to standard error, so each can be
    // compared whole.
    EXPECT_EQ(out, "mosaiko convert: 2 files converted, 3 failed\n");
    EXPECT_TRUE(w.dir.exists("out/pic.png"));
    EXPECT_FALSE(w.dir.exists("out/short.png"));
}

TEST(ConvertCommandLine, AnOutputThatIsAnInputIsRefused) {
    Workspace w;
    // The directory has to exist for ./sub/../pic.GRA to lead back to pic.GRA.
    std::filesystem::create_directory("sub");
    // A hard link is the same file under an unrelated name, so comparing paths, even resolved
    // ones, would not notice that writing pic.GRA overwrites the input.
    std::filesystem::create_hard_link("pic.GRA", "sub/link.GRA");
    std::vector<uint8_t> before = w.dir.read("pic.GRA");
    const std::vector<std::vector<std::string>> cases = {
        {"pic.GRA", "pic.GRA"},     {"pic.GRA", "./sub/../pic.GRA"},       {"sub/link.GRA", "pic.GRA"},
        {"--to", "GRA", "pic.GRA"}, {"--to", "GRA", "-o", ".", "pic.GRA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back());
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.begin(), c.end());
        std::string err;
        // The status is 1 and not 2: the command line itself is well formed, and the clash lies in
        // the files it names.
        EXPECT_EQ(run_binary(args, &err), 1);
        EXPECT_NE(err.find("refused: it is one of the inputs"), std::string::npos) << err;
        EXPECT_EQ(w.dir.read("pic.GRA"), before);
    }
    // A .bin palette is one byte for each of the 16 colours. A palette that is read counts as an
    // input just as a picture does, and the ./ makes the two spellings differ.
    std::vector<uint8_t> regs(16, 3);
    w.dir.write("regs.bin", regs);
    std::string err;
    EXPECT_EQ(run_binary({"convert", "--palette", "regs.bin", "--palette-out", "./regs.bin"}, &err), 1);
    EXPECT_EQ(err, "mosaiko convert: ./regs.bin: refused: it is one of the inputs\n");
    EXPECT_EQ(w.dir.read("regs.bin"), regs);
}

TEST(ConvertCommandLine, AFailureLeavesAnExistingOutputAsItWas) {
    Workspace w;
    w.dir.write("out.png", {'o', 'l', 'd'});
    // Three bytes are fewer than the four of the header, so the conversion fails before there is a
    // picture to write.
    w.dir.write("bad.GRA", {1, 2, 3});
    EXPECT_EQ(run_binary({"convert", "bad.GRA", "out.png"}), 1);
    EXPECT_EQ(text_of(w.dir.read("out.png")), "old");
    std::string err;
    // The directory of an output named directly is not created, unlike the one given with -o,
    // which the converter makes itself.
    EXPECT_EQ(run_binary({"convert", "pic.GRA", "nowhere/out.png"}, &err), 1);
    EXPECT_NE(err.find("nowhere/out.png: cannot write: No such file or directory"), std::string::npos) << err;
    // an output that is not an input is replaced whole, and nothing else is left beside it
    EXPECT_EQ(run_binary({"convert", "pic.GRA", "out.png"}), 0);
    EXPECT_EQ(sprite_of_png(w.dir.read("out.png")).pixels, random_sprite(50).pixels);
    // A temporary file left beside the output would make the count 5.
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 4u) << "pic.png, pic.GRA, bad.GRA and out.png";
}

TEST(ConvertCommandLine, AReplacedOutputKeepsItsPermissionsAndALinkIsFollowed) {
    namespace fs = std::filesystem;
    Workspace w;
    w.dir.write("out.png", {'o', 'l', 'd'});
    // These permissions, 0640, differ from the 0644 a new file gets under the common umask of 022,
    // so a file created afresh in its place would be noticed.
    fs::permissions("out.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("out.png", "link.png");
    ASSERT_EQ(run_binary({"convert", "pic.GRA", "link.png"}), 0);
    // Renaming a finished file onto link.png would replace the link itself and leave out.png old;
    // this and the next check rule that out.
    EXPECT_TRUE(fs::is_symlink("link.png"));
    EXPECT_EQ(sprite_of_png(w.dir.read("out.png")).pixels, random_sprite(50).pixels);
    EXPECT_EQ(fs::status("out.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ConvertCommandLine, ThePaletteAloneCanBeWritten) {
    TempDir dir;
    std::string out;
    // No picture is given, and the palette written still counts as one converted file.
    ASSERT_EQ(run_binary({"convert", "--palette-out", "machine.hex"}, nullptr, &out), 0);
    EXPECT_EQ(out, "mosaiko convert: 1 file converted, 0 failed\n");
    EXPECT_EQ(text_of(dir.read("machine.hex")),
              "000000\n0000aa\n00aa00\n00aaaa\naa0000\naa00aa\naa5500\naaaaaa\n"
              "555555\n5555ff\n55ff55\n55ffff\nff5555\nff55ff\nffff55\nffffff\n");
    // Reading the hex colours back must give each its own number again, 0 to 15, so the conversion
    // loses nothing in either direction.
    ASSERT_EQ(run_binary({"convert", "--palette", "machine.hex", "--palette-out", "regs.bin"}), 0);
    EXPECT_EQ(dir.read("regs.bin"), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    dir.write("broken.gpl", {'G', 'I', 'M', 'P', '\n'});
    std::string err;
    EXPECT_EQ(run_binary({"convert", "--palette", "broken.gpl", "--palette-out", "x.pal"}, &err), 1);
    EXPECT_EQ(err, "mosaiko convert: broken.gpl: line 1: not \"GIMP Palette\"\n");
    EXPECT_FALSE(dir.exists("x.pal"));
}

TEST(ConvertCommandLine, ScaledPngsGoOutAndComeBack) {
    Workspace w;
    std::string err;
    ASSERT_EQ(run_binary({"convert", "--scale", "8", "pic.GRA", "big.png"}, &err), 0) << err;
    // Reading with the same scale undoes the enlargement: 16 x 8 is 128 pixels a side, and the
    // .GRA must match byte for byte.
    ASSERT_EQ(run_binary({"convert", "--scale", "8", "big.png", "back.GRA"}, &err), 0) << err;
    EXPECT_EQ(w.dir.read("back.GRA"), w.dir.read("pic.GRA"));
    EXPECT_EQ(run_binary({"convert", "big.png", "back.GRA"}, &err), 1);
    EXPECT_EQ(err, "mosaiko convert: big.png: wrong size: 128 x 128, a sprite is 16 x 16: try --scale 8\n");
    // The hint comes from the picture and not from the scale given: 128 / 16 is 8, while --scale 3
    // would need 48 a side.
    EXPECT_EQ(run_binary({"convert", "--scale", "3", "big.png", "back.GRA"}, &err), 1);
    EXPECT_EQ(err,
              "mosaiko convert: big.png: wrong size: 128 x 128, a sprite is 48 x 48 at --scale 3: try --scale 8\n");
    EXPECT_EQ(run_binary({"convert", "--scale", "2", "pic.png", "back.GRA"}, &err), 1);
    EXPECT_EQ(err, "mosaiko convert: pic.png: wrong size: 16 x 16, a sprite is 32 x 32 at --scale 2: try --scale 1\n");
    // no scale makes a sprite of a picture that is not a square of 16 times it
    ASSERT_EQ(run_binary({"convert", "--scale", "8", "--sheet", "two.png", "pic.GRA", "pic.GRA"}, &err), 0) << err;
    // Two sprites side by side at scale 8 are 256 x 128, which is not square, so the message ends
    // without a hint.
    EXPECT_EQ(run_binary({"convert", "two.png", "back.GRA"}, &err), 1);
    EXPECT_EQ(err, "mosaiko convert: two.png: wrong size: 256 x 128, a sprite is 16 x 16\n");
}

// Colour 12 at the top left, 5 beside it, 15 at the bottom right.
Sprite corner_sprite() {
    // The pixels not set below are colour 0, as the zeros in the expected tables show.
    Sprite s;
    s.at(0, 0) = 12;
    // The column is the first argument, so 5 belongs right after 12 in the table's first row; a
    // table written column by column would have it at the start of the second row.
    s.at(1, 0) = 5;
    s.at(15, 15) = 15;
    return s;
}

TEST(ConvertCommandLine, SourceCodeIsRowMajorUnderTheOutputsName) {
    TempDir dir;
    dir.write("c.png", rgb_png_of(corner_sprite(), host::convert::machine_palette()));
    struct Case {
        const char* output;
        bool packed;
        const char* first;  // the table's name and its first row
        const char* last;   // its last row and what follows it
        // Counting the newlines of the whole text catches an extra or missing line between the two
        // parts compared. A packed table has 16 rows as well, only shorter ones.
        int lines;
    };
    // The first name starts with a digit and has a space and a hyphen, which become n3_my_sprite.
    // Packed, colours 12 and 5 share the byte C5, and the lone 15 at the bottom right stays in the
    // low nibble as 0F.
    const Case cases[] = {
        {"3 my-sprite.c", false,
         "\nconst unsigned char n3_my_sprite[16][16] = {\n"
         "    {0x0C, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n",
         "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}\n};\n\n"
         "#ifdef __cplusplus\n}\n#endif\n",
         30},
        {"ship.h", true,
         "\nstatic const unsigned char ship[16][8] SHIP_UNUSED = {\n"
         "    {0xC5, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n",
         "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}\n};\n\n#endif /* SHIP_H */\n", 31},
        {"ship.asm", false,
         "\nglobal ship\nship:\n"
         "    db 00Ch, 005h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h\n",
         "    db 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 000h, 00Fh\n", 30},
        {"ship.S", true, "\nship:\n    .byte 0xC5, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00\n",
         "    .byte 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F\n", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = {"convert", "c.png", c.output};
        // Here the option follows the two file names, so options must be accepted after them too.
        if (c.packed) args.push_back("--packed");
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        std::string text = text_of(dir.read(c.output));
        EXPECT_NE(text.find(c.first), std::string::npos) << text;
        // Without this check a text shorter than the expected ending would make the subtraction
        // below wrap round, and substr would throw instead of reporting a failure.
        ASSERT_GE(text.size(), std::string(c.last).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.last).size()), c.last) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines);
    }
}

TEST(ConvertCommandLine, IncludeFilesOtherThanTheEditorsAreRefused) {
    std::string list;
    // Each number takes two bytes with its comma, so the list is 512 long and substr(2) drops
    // exactly one number.
    for (int k = 0; k < 256; ++k) list += "1,";
    struct Case {
        std::string text;
        const char* message;
    };
    // Positions count from 1. The opening is 15 bytes, so the first number is at byte 16, the
    // 256th at 16 + 2 x 255 = 526, the closing at 528 and anything after it at 530. The number 01
    // is refused although its value is in range, as only one spelling is accepted.
    const Case cases[] = {
        {"Const pic = ( " + list + ");", "(byte 1: it does not start with \"Const  \")"},
        {"Const  pic = (" + list + ");", "(byte 8: no \" = ( \" after the name)"},
        {"Const  pic = ( 16," + list.substr(2) + ");", "(byte 16: number 1 of 256 is not a colour number 0 to 15)"},
        {"Const  pic = ( 01," + list.substr(2) + ");", "(byte 16: number 1 of 256 is not a colour number 0 to 15)"},
        {"Const  pic = ( " + list.substr(2) + ");", "(byte 526: number 256 of 256 is not a colour number 0 to 15)"},
        {"Const  pic = ( 1;" + list.substr(2) + ");", "(byte 17: a comma must follow number 1)"},
        {"Const  pic = ( " + list + ");\n", "(byte 530: 1 trailing byte after the export)"},
        {"Const  pic = ( " + list + ");\r\n\x1a", "(byte 530: 3 trailing bytes after the export)"},
        {"Const  pic = ( " + list + ")", "(byte 528: the list must end with \");\" after 256 numbers)"},
        {"Const  pic = ( " + list + "1,);", "(byte 528: the list must end with \");\" after 256 numbers)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        dir.write("in.INC", {c.text.begin(), c.text.end()});
        std::string err;
        EXPECT_EQ(run_binary({"convert", "in.INC", "out.png"}, &err), 1);
        // The whole line is compared, so the reason and the byte position must both be right and
        // nothing may follow them.
        EXPECT_EQ(err,
                  std::string("mosaiko convert: in.INC: not an include file the editor exports ") + c.message + "\n");
    }
}

}  // namespace
