// The sheet's map in the layouts game engines load: every field a loader
// reads, frame times and tags, the sheet named from the map's own folder,
// names kept apart, and the command lines that cannot make one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;
using json = nlohmann::ordered_json;

namespace {

// Sprites as .GRA files under the given names, written by the converter from PNGs.
void write_sprites(const TempDir& dir, const std::vector<std::string>& paths) {
    // The argument to random_sprite depends only on the position in the list, 70 for the first
    // path and 71 for the second. The intermediate made.png is overwritten on each pass.
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::filesystem::path p(paths[k]);
        // A bare name such as a.GRA has an empty parent, which create_directories would reject.
        // The folders are made relative to the working directory, so the TempDir has to exist
        // before this call.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        dir.write("made.png", rgb_png_of(random_sprite(70 + static_cast<unsigned>(k)), host::convert::machine_palette()));
        ASSERT_EQ(run_binary({"convert", "made.png", paths[k]}), 0);
    }
}

// The ordered json type keeps keys as they stand in the file, which the tests on frame order rely
// on. Malformed text makes parse throw, which fails the test.
json read_json(const TempDir& dir, const std::string& name) {
    std::vector<uint8_t> bytes = dir.read(name);
    return json::parse(bytes.begin(), bytes.end());
}

// Objects of the ordered json type compare key by key in sequence, so a map that wrote w before x
// would not equal this.
json rect(int x, int y, int w, int h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

TEST(SheetMap, TheHashAndArrayLayoutsCarryEveryFieldALoaderReads) {
    struct Case {
        const char* layout;
        std::vector<std::string> options;
        int duration;
    };
    // The last number is the whole milliseconds a frame lasts: 1000 / 12 = 83.3 gives 83 and 1000
    // / 30 = 33.3 gives 33. Without --fps it is 100.
    const Case cases[] = {
        {"hash", {}, 100},
        {"array", {"--fps", "12"}, 83},
        {"hash", {"--fps", "30"}, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ", " + std::to_string(c.duration) + " ms");
        TempDir dir;
        write_sprites(dir, {"idle.GRA", "run-1.GRA", "run-2.GRA"});
        std::vector<std::string> args = {"convert", "--sheet", "sheet.png", "--data", "sheet.json", "--format",
                                         c.layout,  "--scale", "2",         "--gap",  "1",          "--columns",
                                         "2",       "--tag",   "run:1-2",   "--tag",  "all:0-2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"idle.GRA", "run-1.GRA", "run-2.GRA"});
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        json map = read_json(dir, "sheet.json");
        const char* names[] = {"idle", "run-1", "run-2"};
        // At scale 2 a frame is 32 pixels wide and high, and the gap adds 1, so the second column
        // and the second row start at 33. With two columns the third frame wraps to {0, 33}.
        const int origin[3][2] = {{0, 0}, {33, 0}, {0, 33}};
        bool hash = std::string(c.layout) == "hash";
        // This has to come before the lookups below, because indexing a non-const json with a
        // missing key inserts a null entry and would change the count.
        ASSERT_EQ(map["frames"].size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // The hash layout finds a frame by its name; the array layout finds it by position and
            // carries the name in a filename field instead.
            json frame = hash ? map["frames"][names[k]] : map["frames"][k];
            if (!hash) {
                EXPECT_EQ(frame["filename"], names[k]);
            }
            EXPECT_EQ(frame["frame"], rect(origin[k][0], origin[k][1], 32, 32)) << names[k];
            EXPECT_EQ(frame["rotated"], false);
            EXPECT_EQ(frame["trimmed"], false);
            EXPECT_EQ(frame["spriteSourceSize"], rect(0, 0, 32, 32));
            EXPECT_EQ(frame["sourceSize"], json({{"w", 32}, {"h", 32}}));
            EXPECT_EQ(frame["duration"], c.duration);
        }
        if (hash) {
            EXPECT_EQ(map["frames"].begin().key(), "idle") << "the frames keep the inputs' order";
        }
        const json& meta = map["meta"];
        EXPECT_EQ(meta["app"], "mosaiko");
        EXPECT_EQ(meta["version"], MOSAIKO_VERSION);
        EXPECT_EQ(meta["image"], "sheet.png");
        EXPECT_EQ(meta["format"], "I8");
        // Two frames and the one gap between them make 32 + 1 + 32 = 65 each way; there is no gap
        // round the outside.
        EXPECT_EQ(meta["size"], json({{"w", 65}, {"h", 65}}));
        EXPECT_EQ(meta["scale"], "2");
        // Both ends of a tag are inclusive and count from 0, so run:1-2 covers the second and
        // third inputs. Tags keep the order of the command line, and two tags may share frames.
        EXPECT_EQ(meta["frameTags"],
                  json::parse(R"([{"name": "run", "from": 1, "to": 2, "direction": "forward"},
                                  {"name": "all", "from": 0, "to": 2, "direction": "forward"}])"));
        if (hash) {
            // The hash layout also spells each tag out as a list of frame names, so 1 to 2 becomes
            // run-1 and run-2; the array layout leaves this out.
            EXPECT_EQ(map["animations"],
                      json::parse(R"({"run": ["run-1", "run-2"], "all": ["idle", "run-1", "run-2"]})"));
        } else {
            EXPECT_FALSE(map.contains("animations"));
        }
    }
}

TEST(SheetMap, TheMapNamesTheSheetByItsPathFromTheMapsFolder) {
    struct Case {
        const char* sheet;
        const char* map;
        const char* image;
    };
    // The image path starts from the folder holding the map, not from the working directory. From
    // data/maps it takes two steps up to reach img, hence ../../img/sheet.png, while a shared
    // folder leaves just the file name.
    const Case cases[] = {
        {"sheet.png", "sheet.json", "sheet.png"},
        {"art/sheet.png", "art/sheet.json", "sheet.png"},
        {"img/sheet.png", "data/maps/sheet.json", "../../img/sheet.png"},
        {"sheet.png", "data/sheet.json", "../sheet.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        TempDir dir;
        write_sprites(dir, {"a.GRA"});
        for (const char* folder : {"art", "img", "data/maps"}) std::filesystem::create_directories(folder);
        std::string err;
        ASSERT_EQ(run_binary({"convert", "--sheet", c.sheet, "--data", c.map, "a.GRA"}, &err), 0) << err;
        EXPECT_EQ(read_json(dir, c.map)["meta"]["image"], c.image);
    }
}

// A repeated name gets a number that no other input uses. The second ship can't become ship_2,
// since the third input already has that name, so it becomes ship_3 and the last one ship_4.
TEST(SheetMap, InputsOfTheSameNameGetNamesOfTheirOwn) {
    TempDir dir;
    write_sprites(dir, {"a/ship.GRA", "b/ship.GRA", "ship_2.GRA", "c/ship.GRA"});
    std::string err;
    ASSERT_EQ(run_binary({"convert", "--sheet", "sheet.png", "--data", "sheet.json", "a/ship.GRA", "b/ship.GRA",
                          "ship_2.GRA", "c/ship.GRA"},
                         &err),
              0)
        << err;
    std::vector<std::string> keys;
    json map = read_json(dir, "sheet.json");
    // Items come in file order, so the comparison below checks the order of the frames as well as
    // their names.
    for (const auto& [key, frame] : map["frames"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ship", "ship_3", "ship_2", "ship_4"}));
}

// Two inputs are frames 0 and 1, so walk:1-2 is well formed but reaches one too far. That ends
// with status 1, where a malformed tag gives 2, and the sheet is not left behind without its map.
TEST(SheetMap, ATagPastTheLastFrameWritesNothing) {
    TempDir dir;
    write_sprites(dir, {"a.GRA", "b.GRA"});
    std::string err, out;
    EXPECT_EQ(run_binary({"convert", "--sheet", "sheet.png", "--data", "sheet.json", "--tag", "walk:1-2", "a.GRA",
                          "b.GRA"},
                         &err, &out),
              1);
    EXPECT_EQ(err, "mosaiko convert: sheet.json: --tag walk: frame 2 is past the last, 1\n");
    EXPECT_EQ(out, "mosaiko convert: 0 files converted, 1 failed\n");
    EXPECT_FALSE(dir.exists("sheet.png"));
    EXPECT_FALSE(dir.exists("sheet.json"));
}

// Each case pairs the arguments after convert with the middle of the expected message. Some
// options are wrong by themselves, such as a reversed tag range, and others only for want of a
// companion, such as --tag without --data.
TEST(SheetMap, CommandLinesThatCannotMakeAMapAreRefused) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--data", "m.json", "a.GRA", "a.png"}, "--data needs --sheet or --slice"},
        {{"--sheet", "s.png", "--format", "hash", "a.GRA"}, "--format is the layout of the --data map a --sheet writes"},
        {{"--sheet", "s.png", "--data", "m.json", "--format", "xml", "a.GRA"}, "--format is hash, array or mosaiko, not xml"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "walk", "a.GRA"},
         "--tag is NAME:FROM-TO with frames counted from 0, not walk"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", ":0-1", "a.GRA"},
         "--tag is NAME:FROM-TO with frames counted from 0, not :0-1"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "w:1-x", "a.GRA"},
         "--tag is NAME:FROM-TO with frames counted from 0, not w:1-x"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "w:3-1", "a.GRA"},
         "--tag w:3-1: the first frame comes after the last"},
        {{"--sheet", "s.png", "--tag", "w:0-1", "a.GRA"}, "--tag names frames in the hash or array map of --sheet --data"},
        {{"--sheet", "s.png", "--data", "m.json", "--format", "mosaiko", "--tag", "w:0-1", "a.GRA"},
         "--tag names frames in the hash or array map of --sheet --data"},
        {{"--sheet", "s.png", "--fps", "10", "a.GRA"},
         "--fps sets the frames' time in --gif and in the map of --sheet --data"},
        {{"--sheet", "s.png", "--data", "m.json", "--fps", "0", "a.GRA"}, "option --fps takes a number from 1 to 100, not 0"},
        {{"--tileset", "t.tsx", "a.GRA", "a.png"}, "--tileset needs --sheet"},
        {{"--sheet", "s.png", "--tileset", "t.xml", "a.GRA"}, "a tileset is a .tsx file: t.xml"},
    };
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(message);
        TempDir dir;
        // The input really exists, so a refusal can't be put down to a missing a.GRA.
        write_sprites(dir, {"a.GRA"});
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), options.begin(), options.end());
        std::string err;
        EXPECT_EQ(run_binary(args, &err), 2);
        EXPECT_EQ(err, "mosaiko convert: " + message + " (try mosaiko convert --help)\n");
        EXPECT_FALSE(dir.exists("s.png"));
    }
}

}  // namespace
