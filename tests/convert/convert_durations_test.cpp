// Each frame's own time: --duration for the inputs after it, NAME=MS in a
// frames file, into the sheet's map (either layout) and the GIF, read back
// by Python's JSON reader and by Pillow.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/machine.h"
#include "support/pillow.h"
#include "support/shell.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

// Each frame of the map, "NAME MS" a line, then the GIF's delays on one
// line when there is a GIF.
constexpr const char* kTimesReader = R"(import json, sys
frames = json.load(open(sys.argv[1]))['frames']
for name, f in (frames.items() if isinstance(frames, dict) else ((f['filename'], f) for f in frames)):
    print(name, f['duration'])
if len(sys.argv) > 2:
    from PIL import Image, ImageSequence
    print(' '.join(str(f.info['duration']) for f in ImageSequence.Iterator(Image.open(sys.argv[2]))))
)";

// The pointer pair gives the bytes to write, and char_traits::length stops before the closing NUL,
// so times.py holds the script text alone. The tests run it by that bare name, so this must come
// before their run_shell call.
void write_reader(const TempDir& dir) {
    dir.write("times.py", {kTimesReader, kTimesReader + std::char_traits<char>::length(kTimesReader)});
}

// The sheet, its map and the GIF come out of one run, so the same times are checked in both
// outputs. top.GRA is given twice, once before --duration and once after it, which shows that the
// option reaches only the inputs that follow.
TEST(FrameDurations, EachInputsTimeGoesIntoTheMapOfEitherLayoutAndIntoTheGif) {
    if (::access(kPython, X_OK) != 0) GTEST_SKIP() << "Pillow is not installed (the install script lists it)";
    TempDir dir;
    ::mkdir("art", 0755);
    // All four inputs hold the same picture, since only names and times are compared here. The
    // file c=d.GRA is there for the name that has an = of its own.
    for (const char* name : {"top.GRA", "art/a.GRA", "art/b.GRA", "art/c=d.GRA"}) {
        dir.write("made.png", rgb_png_of(random_sprite(7), host::convert::machine_palette()));
        ASSERT_EQ(run_binary({"convert", "made.png", name}), 0) << name;
    }
    // Names from the file's folder, a comment, an empty line, spaces and
    // CR LF line ends, a name with an = of its own, one input twice.
    std::string list = "# the walk\na.GRA=200\n\n  b.GRA = 150 \r\nc=d.GRA\r\na.GRA=40";
    // The last line of the list has no line end and must still be read: it gives the second a.GRA
    // its 40 ms.
    dir.write("art/walk.txt", {list.begin(), list.end()});
    write_reader(dir);
    // The reader prints the same text for a map keyed by name and for a list of frames, so one
    // expected string serves both layouts.
    for (const char* layout : {"hash", "array"}) {
        SCOPED_TRACE(layout);
        std::string err, out;
        ASSERT_EQ(
            run_binary({"convert", "--gif", "walk.gif", "--sheet", "walk.png", "--data", "walk.json", "--format",
                        layout, "--fps", "10", "top.GRA", "--duration", "300", "top.GRA", "--frames", "art/walk.txt"},
                       &err),
            0)
            << err;
        ASSERT_EQ(run_shell(std::string(kPython) + " times.py walk.json walk.gif", out), 0) << out;
        // At --fps 10 a frame lasts 1000 / 10 = 100 ms. The first top.GRA keeps that and the
        // second takes 300 from --duration. The line c=d.GRA in the list carries no time and gets
        // 100, not the 300 given before --frames. A repeated input gets the suffix _2 in the map.
        // The last line holds the GIF's delays in the same order.
        EXPECT_EQ(out, "top 100\ntop_2 300\na 200\nb 150\nc=d 100\na_2 40\n100 300 200 150 100 40\n");
    }
}

// One --duration before a pattern must reach each file the pattern matches, while stand.GRA, named
// earlier, stays at 100 ms. No GIF is made, so the reader gets one argument and prints no line of
// delays.
TEST(FrameDurations, APatternsTimeIsEveryMatchingFilesTime) {
    if (::access(kPython, X_OK) != 0) GTEST_SKIP() << "Python is not installed (the install script lists it)";
    TempDir dir;
    write_reader(dir);
    for (const char* name : {"walk-1.GRA", "walk-2.GRA", "stand.GRA"}) {
        dir.write("made.png", rgb_png_of(random_sprite(8), host::convert::machine_palette()));
        ASSERT_EQ(run_binary({"convert", "made.png", name}), 0) << name;
    }
    std::string err;
    ASSERT_EQ(
        run_binary({"convert", "--sheet", "s.png", "--data", "s.json", "stand.GRA", "--duration", "250", "walk-*.GRA"},
                   &err),
        0)
        << err;
    std::string out;
    ASSERT_EQ(run_shell(std::string(kPython) + " times.py s.json", out), 0) << out;
    EXPECT_EQ(out, "stand 100\nwalk-1 250\nwalk-2 250\n");
}

// Each case must end with exit status 2 and exactly one message. The inputs named here are never
// created, so the refusal has to come before a missing input is reported.
TEST(FrameDurations, AWrongFramesFileOrDurationIsRefusedWithTheReason) {
    struct Case {
        const char* list;  // the frames file list.txt, if any
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<std::string> sheet = {"--sheet", "s.png", "--data", "s.json", "--frames", "list.txt"};
    const std::string slowed = "browsers play a GIF frame of under 20 ms (2 hundredths of a second) as 100 ms";
    const Case cases[] = {
        {"a.GRA=0\n", sheet, "--frames list.txt: line 1: a frame lasts 1 to 60000 ms, not 0"},
        {"# a comment\na.GRA\nb.GRA=60001\n", sheet,
         "--frames list.txt: line 3: a frame lasts 1 to 60000 ms, not 60001"},
        {"a.GRA\n  = 30\n", sheet, "--frames list.txt: line 2: no input before the ="},
        {nullptr, sheet, "--frames list.txt: cannot be read: No such file or directory"},
        {"a.GRA=10\n", {"--gif", "w.gif", "--frames", "list.txt"}, "--gif: a.GRA lasts 10 ms, and " + slowed},
        {"a.GRA\n",
         {"--frames", "list.txt", "--to", "png"},
         "--frames lists the inputs of --sheet, --gif, --header or --asm-bundle"},
        {nullptr,
         {"--duration", "100", "a.GRA", "a.png"},
         "--duration sets frames' times in --gif and in the map of --sheet --data"},
        {nullptr,
         {"--sheet", "s.png", "--duration", "100", "a.GRA"},
         "--duration sets frames' times in --gif and in the map of --sheet --data"},
        {nullptr,
         {"--gif", "w.gif", "a.GRA", "--duration", "100"},
         "--duration sets the time of the inputs after it, and none follows the last"},
        {nullptr,
         {"--gif", "w.gif", "--duration", "0", "a.GRA"},
         "option --duration takes a number from 1 to 60000, not 0"},
        {nullptr, {"--gif", "w.gif", "--duration"}, "option --duration needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each case keeps a list.txt written by one case from being found by the
        // next, which matters for the case that expects the file to be missing.
        TempDir dir;
        if (c.list != nullptr) dir.write("list.txt", {c.list, c.list + std::char_traits<char>::length(c.list)});
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string err;
        // EXPECT rather than ASSERT lets the message be compared as well when the status is wrong.
        EXPECT_EQ(run_binary(args, &err), 2);
        EXPECT_EQ(err, "mosaiko convert: " + c.message + " (try mosaiko convert --help)\n");
    }
}

}  // namespace
