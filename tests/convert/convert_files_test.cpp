// The converter as careful with files as the editor: only plain files read,
// and no more of them than a format holds; sizes over the limits refused
// before anything is allocated; outputs that would clash, fall out of step
// or close up refused; links followed; names shown escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Every entry below dir, directories included, as a path relative to it. Iteration order is
// unspecified, so the names are sorted to let tests compare the whole list, which also exposes any
// stray temporary file.
std::vector<std::string> listing(const std::string& dir = ".") {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(e.path().lexically_relative(dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts line ends, so a last line without one is not counted.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// a.GRA and b.GRA, two different sprites, made by the converter.
struct Sprites {
    TempDir dir;
    // A constructor cannot use ASSERT, which returns a value of type void, so a failed conversion
    // is recorded with EXPECT and the test goes on.
    Sprites() {
        for (unsigned k = 0; k < 2; ++k) {
            std::string name(1, static_cast<char>('a' + k));
            dir.write(name + ".png", rgb_png_of(random_sprite(60 + k), host::convert::machine_palette()));
            EXPECT_EQ(run_binary({"convert", name + ".png", name + ".GRA"}), 0);
            // The PNGs are removed so that a test starts with exactly a.GRA and b.GRA, the list
            // that several tests expect to find unchanged.
            fs::remove(name + ".png");
        }
    }
};

// Takes the arguments by value and puts the subcommand in front, so callers list only what follows
// it.
std::vector<std::string> convert(std::vector<std::string> args) {
    args.insert(args.begin(), "convert");
    return args;
}

TEST(ConvertFiles, OnlyPlainFilesAreReadAndNoMoreOfThemThanTheFormatHolds) {
    Sprites s;
    // Opening a FIFO for reading blocks until a writer comes, and none does here: a converter that
    // opened it in the plain way would hang the test.
    ASSERT_EQ(::mkfifo("fifo.GRA", 0600), 0);
    // Behind a link is a device that never ends. The link itself is no reason to refuse, so it is
    // the file it leads to that has to be judged.
    fs::create_symlink("/dev/zero", "zero.GRA");
    fs::create_symlink("/dev/zero", "zero.png");
    fs::create_directory("folder.GRA");
    for (const char* input : {"fifo.GRA", "zero.GRA", "zero.png", "folder.GRA"}) {
        SCOPED_TRACE(input);
        std::string err;
        EXPECT_EQ(run_binary(convert({input, "out.png"}), &err), 1);
        EXPECT_EQ(err, std::string("mosaiko convert: ") + input + ": cannot be read: not a regular file\n");
        EXPECT_FALSE(s.dir.exists("out.png"));
    }
    // A sparse 4 GB .GRA is its first 140 bytes to the editor, and to the converter.
    fs::copy_file("a.GRA", "big.GRA");
    // The 4 is an off_t because 4 << 30 does not fit an int. The size is exactly 2 to the 32nd,
    // which would read as 0 if it were kept in 32 bits.
    ASSERT_EQ(::truncate("big.GRA", off_t{4} << 30), 0);
    std::string err;
    ASSERT_EQ(run_binary(convert({"big.GRA", "big.png"}), &err), 0) << err;
    ASSERT_EQ(run_binary(convert({"a.GRA", "a.png"}), &err), 0) << err;
    EXPECT_EQ(s.dir.read("big.png"), s.dir.read("a.png"));
    // A PNG over the size a PNG may have is refused unread.
    fs::copy_file("a.png", "huge.png");
    // One byte over the limit: 128 << 20 is 134217728. The file still begins with a whole valid
    // PNG, so its size is the only ground for refusal.
    ASSERT_EQ(::truncate("huge.png", (off_t{128} << 20) + 1), 0);
    EXPECT_EQ(run_binary(convert({"huge.png", "huge.GRA"}), &err), 1);
    EXPECT_EQ(err, "mosaiko convert: huge.png: cannot be read: larger than the 128 MiB a PNG may have\n");
}

TEST(ConvertFiles, ASheetOverTheLimitsIsRefusedBeforeAnythingIsMade) {
    Sprites s;
    // Each row breaks one limit. At scale 64 a cell is 1024 pixels wide, so 16 columns and 128
    // rows make 16384 x 131072, sixteen times the pixels allowed. In the second row 1000 cells of
    // 16 pixels and 999 gaps of 1024 make 16000 + 1022976 = 1038976: too wide, though its 16 lines
    // stay well under the pixel limit.
    struct Case {
        const char* what;
        int inputs;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"2048 cells at scale 64",
         2048,
         {"--scale", "64"},
         "sheet.png: too large: 16384 x 131072 is more than the 134217728 pixels a picture may have"},
        {"wider than libpng writes",
         1000,
         {"--columns", "1000", "--gap", "1024"},
         "sheet.png: too large: 1038976 x 16; a side is at most 1000000 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--sheet", "sheet.png", "--data", "map.json"});
        // The same file is named again and again: the limits concern the number of cells, not of
        // different files.
        args.insert(args.end(), static_cast<std::size_t>(c.inputs), "a.GRA");
        std::string err;
        EXPECT_EQ(run_binary(convert(args), &err), 1);
        EXPECT_EQ(err, std::string("mosaiko convert: ") + c.message + "\n");
        // Neither the sheet, nor its map, nor a temporary file may be left.
        EXPECT_EQ(listing(), (std::vector<std::string>{"a.GRA", "b.GRA"}));
    }
}

TEST(ConvertFiles, BatchOutputsThatWouldBeOneFileAreRefusedNamingBothInputs) {
    Sprites s;
    fs::create_directories("x");
    fs::create_directories("y");
    fs::copy_file("a.GRA", "x/pic.GRA");
    fs::copy_file("b.GRA", "y/PIC.gra");  // on a disk that folds case, one file with out/pic.png
    std::string err, out;
    // The two inputs that clash stand first and last with a good one between them. Both are
    // refused, so the result does not depend on which came first, and a.GRA is still converted.
    EXPECT_EQ(run_binary(convert({"--to", "png", "-o", "out", "x/pic.GRA", "a.GRA", "y/PIC.gra"}), &err, &out), 1);
    EXPECT_EQ(err,
              "mosaiko convert: x/pic.GRA: refused: y/PIC.gra would be written to out/PIC.png too\n"
              "mosaiko convert: y/PIC.gra: refused: x/pic.GRA would be written to out/PIC.png too\n");
    EXPECT_EQ(out, "mosaiko convert: 1 file converted, 2 failed\n");
    EXPECT_EQ(listing("out"), std::vector<std::string>{"a.png"});
}

TEST(ConvertFiles, ASheetAndItsMapAreWrittenBothOrNeither) {
    Sprites s;
    std::string err;
    // The two names differ only in "./" and in case, so the command line alone is enough to refuse
    // them, as a usage error with status 2. The hard link below has a name of its own, is
    // recognised only from the files on disk, and gives status 1.
    EXPECT_EQ(run_binary(convert({"--sheet", "s.png", "--data", "./S.PNG", "a.GRA"}), &err), 2);
    EXPECT_EQ(err, "mosaiko convert: --data and --sheet name the same file: s.png (try mosaiko convert --help)\n");
    // Known old contents, so that the checks below can tell an untouched s.png from a rewritten
    // one.
    s.dir.write("s.png", {'o', 'l', 'd'});
    fs::create_hard_link("s.png", "map.json");
    EXPECT_EQ(run_binary(convert({"--sheet", "s.png", "--data", "map.json", "a.GRA"}), &err), 1);
    EXPECT_EQ(err, "mosaiko convert: map.json: refused: --data and --sheet name the same file\n");
    EXPECT_EQ(s.dir.read("s.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // The link has to go, or it would be the reason for refusal in the cases below.
    fs::remove("map.json");
    // Either of the two that cannot be written stops both.
    struct Case {
        const char* sheet;
        const char* data;
        // The name the error has to begin with. In the last row this is the data file, because
        // a.GRA is also an input and writing the map would destroy it.
        const char* blamed;
    } cases[] = {
        {"nowhere/s.png", "map.json", "nowhere/s.png"},
        {"s.png", "nowhere/map.json", "nowhere/map.json"},
        {"s.png", "a.GRA", "a.GRA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blamed);
        EXPECT_EQ(run_binary(convert({"--sheet", c.sheet, "--data", c.data, "a.GRA", "b.GRA"}), &err), 1);
        EXPECT_NE(err.find(std::string("mosaiko convert: ") + c.blamed + ": "), std::string::npos) << err;
        // In the second and third rows the sheet itself could be written, so this shows that a
        // refused map holds the sheet back too.
        EXPECT_EQ(s.dir.read("s.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(listing(), (std::vector<std::string>{"a.GRA", "b.GRA", "s.png"}));
    }
}

TEST(ConvertFiles, ASheetOrSliceWithAFailedInputWritesNothingUnlessAskedToKeepGoing) {
    Sprites s;
    // Three bytes are less than a header, so this input fails to load.
    s.dir.write("bad.GRA", {1, 2, 3});
    std::string err, out;
    EXPECT_EQ(run_binary(convert({"--sheet", "s.png", "--data", "m.json", "a.GRA", "bad.GRA", "b.GRA"}), &err), 1);
    EXPECT_NE(err.find("s.png: not written: 1 of its inputs failed"), std::string::npos) << err;
    EXPECT_FALSE(s.dir.exists("s.png"));
    EXPECT_FALSE(s.dir.exists("m.json"));
    // The same for the other files that hold all inputs: a frame or an index would move.
    EXPECT_EQ(run_binary(convert({"--gif", "walk.gif", "--header", "walk.h", "a.GRA", "bad.GRA", "b.GRA"}), &err), 1);
    EXPECT_NE(err.find("walk.h: not written: 1 of its inputs failed"), std::string::npos) << err;
    EXPECT_FALSE(s.dir.exists("walk.gif"));
    EXPECT_FALSE(s.dir.exists("walk.h"));

    // Kept going, the failed input's cell is empty and b stays in the third cell.
    EXPECT_EQ(run_binary(convert({"--keep-going", "--sheet", "s.png", "a.GRA", "bad.GRA", "b.GRA"}), &err, &out), 1);
    EXPECT_EQ(out, "mosaiko convert: 2 files converted, 1 failed\n");
    // Cuts the sheet up again to see what each cell holds. The parts are named after the sheet,
    // the row and the column, counted from 0, so the third input comes back as s_r0_c2.GRA.
    EXPECT_EQ(run_binary(convert({"--slice", "s.png", "--to", "GRA", "-o", "cut"})), 0);
    EXPECT_EQ(s.dir.read("cut/s_r0_c0.GRA"), s.dir.read("a.GRA"));
    EXPECT_EQ(s.dir.read("cut/s_r0_c2.GRA"), s.dir.read("b.GRA"));
    ASSERT_EQ(run_binary(convert({"cut/s_r0_c1.GRA", "empty.png"})), 0);
    EXPECT_EQ(sprite_of_png(s.dir.read("empty.png")).pixels, filled_sprite(0).pixels);

    // A sheet with a cell that is no sprite at scale 2: nothing cut, unless kept going.
    host::convert::Picture sheet = picture_of_png(s.dir.read("s.png"));
    host::convert::Picture big(sheet.width * 2, sheet.height * 2);
    // Doubles each pixel into a 2 x 2 block: columns 0 and 1 of the big picture both come from
    // column 0 of the sheet.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) big.at(x, y) = sheet.at(x / 2, y / 2);
    // Pixel (1, 0) lies in the same block as (0, 0). Flipping its lowest bit makes the two differ
    // while the value stays within 0 to 15, so the block no longer stands for one pixel.
    big.at(1, 0) = static_cast<uint8_t>(big.at(0, 0) ^ 1);  // cell 0 is broken
    std::vector<uint8_t> png;
    std::string why;
    ASSERT_TRUE(
        host::convert::encode_png(big, host::convert::machine_palette(), host::convert::kNoTransparent, png, why));
    s.dir.write("big.png", png);
    EXPECT_EQ(run_binary(convert({"--scale", "2", "--slice", "big.png", "--to", "GRA", "-o", "cut2"}), &err), 1);
    EXPECT_NE(err.find("big.png: nothing written: 1 cell failed"), std::string::npos) << err;
    // Not even the output directory may be made when nothing is written.
    EXPECT_FALSE(s.dir.exists("cut2"));
    EXPECT_EQ(run_binary(convert({"--keep-going", "--scale", "2", "--slice", "big.png", "--to", "GRA", "-o", "cut2"})),
              1);
    // The good cells keep the numbers of their places in the sheet; they do not move up to fill
    // the gap at c0.
    EXPECT_EQ(listing("cut2"), (std::vector<std::string>{"big_r0_c1.GRA", "big_r0_c2.GRA"}));
    EXPECT_EQ(s.dir.read("cut2/big_r0_c2.GRA"), s.dir.read("b.GRA"));
}

TEST(ConvertFiles, OutputNamesUpToTheLimitAndLinksAreWrittenAsTheEditorWritesThem) {
    Sprites s;
    std::string err;
    // A name of 255 bytes: the temporary file beside it must not be longer.
    for (std::size_t length : {240u, 255u}) {
        // The extension is part of the length: 251 letters and ".png" make 255 bytes.
        std::string name = std::string(length - 4, 'n') + ".png";
        EXPECT_EQ(run_binary(convert({"a.GRA", name}), &err), 0) << err;
        EXPECT_TRUE(s.dir.exists(name));
        fs::remove(name);
    }
    // A dangling link creates the file it names; the link stays.
    fs::create_directory("art");
    // The directory exists but the file does not, so writing must go through the link and create
    // it there.
    fs::create_symlink("art/made.png", "link.png");
    EXPECT_EQ(run_binary(convert({"a.GRA", "link.png"}), &err), 0) << err;
    // Renaming a finished temporary file onto link.png itself would replace the link with a plain
    // file.
    EXPECT_TRUE(fs::is_symlink("link.png"));
    EXPECT_TRUE(s.dir.exists("art/made.png"));
    // A loop of links is an error, and the links stay as they were.
    fs::create_symlink("loop2.png", "loop1.png");
    // Each link names the other, so following them never reaches a file.
    fs::create_symlink("loop1.png", "loop2.png");
    EXPECT_EQ(run_binary(convert({"a.GRA", "loop1.png"}), &err), 1);
    EXPECT_EQ(err, "mosaiko convert: loop1.png: cannot write: Too many levels of symbolic links\n");
    EXPECT_TRUE(fs::is_symlink("loop1.png"));
    EXPECT_EQ(fs::read_symlink("loop1.png"), "loop2.png");
}

TEST(ConvertFiles, ANameHoldingALineEndCannotForgeALine) {
    Sprites s;
    // Printed as it stands, this name would put a whole false summary on a line of its own.
    std::string forged = "x\nmosaiko convert: 9 files converted, 0 failed\n.GRA";
    s.dir.write(forged, {1, 2, 3});
    std::string err, out;
    EXPECT_EQ(run_binary(convert({"--to", "png", forged, "back\\slash\t.GRA"}), &err, &out), 1);
    // A backslash in a name is doubled, so a line end shown as \n cannot be confused with a name
    // that really holds a backslash and an n. The first file has 3 bytes, 137 short of 140.
    EXPECT_EQ(err,
              "mosaiko convert: x\\nmosaiko convert: 9 files converted, 0 failed\\n.GRA: too short by 137 bytes\n"
              "mosaiko convert: back\\\\slash\\t.GRA: cannot be read: No such file or directory\n");
    EXPECT_EQ(lines(out), 1u);
}

TEST(ConvertFiles, AFileSizeLimitIsOneErrorLineAndLeavesNoTemporaryFile) {
    Sprites s;
    std::string err, out;
    // Passing the limit raises SIGXFSZ, which by default kills the process. The expected line can
    // appear only if the converter survives that and sees the write itself fail. Scale 16 makes a
    // picture of 256 x 256 random-looking pixels, far more than 100 bytes even when compressed.
    EXPECT_EQ(run_binary_through("prlimit --fsize=100", convert({"--scale", "16", "a.GRA", "a.png"}), &err, &out), 1);
    EXPECT_EQ(err, "mosaiko convert: a.png: cannot write: File too large\n");
    EXPECT_EQ(out, "mosaiko convert: 0 files converted, 1 failed\n");
    // The part written before the limit was reached must be gone as well.
    EXPECT_EQ(listing(), (std::vector<std::string>{"a.GRA", "b.GRA"}));
}

}  // namespace
