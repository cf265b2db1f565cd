// The sheet's map in the layouts game engines load: every field a loader
// reads, frame times and tags, the sheet named from the map's own folder,
// names kept apart, and the command lines that cannot make one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;
using json = nlohmann::ordered_json;

namespace {

// Sprites as .GRA files under the given names, written by the converter from PNGs.
void write_sprites(const TempDir& dir, const std::vector<std::string>& paths) {
    // The seed follows the place in the list, so the paths of one call get different pictures and
    // the same list gives the same ones again.
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::filesystem::path p(paths[k]);
        // A bare name has no parent folder, and there is then nothing to create. The paths are
        // relative, so they rely on dir being the working folder.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        // Each round overwrites made.png, and the last one stays in the folder beside the sprites.
        dir.write("made.png",
                  rgb_png_of(random_sprite(70 + static_cast<unsigned>(k)), host::convert::machine_palette()));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(run_binary({"convert", "made.png", paths[k]}), 0);
    }
}

json read_json(const TempDir& dir, const std::string& name) {
    std::vector<uint8_t> bytes = dir.read(name);
    // Text that is not JSON makes parse throw, which fails the test. The ordered type keeps the
    // keys as the file has them, which the checks on the order of frames need.
    return json::parse(bytes.begin(), bytes.end());
}

// The pairs in braces become an object, because each starts with a string. Objects of the ordered
// type compare as lists, so x, y, w, h must also come in this order in the file.
json rect(int x, int y, int w, int h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

TEST(SheetMap, TheHashAndArrayLayoutsCarryEveryFieldALoaderReads) {
    struct Case {
        const char* layout;
        std::vector<std::string> options;
        int duration;
    };
    // The time is 1000 ms over the rate, in whole milliseconds: 1000 / 12 = 83.3 gives 83 and 1000
    // / 30 = 33.3 gives 33. Without --fps a frame lasts 100 ms.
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
        // A cell is 16 * 2 = 32 pixels wide and the gap is 1, so the second starts at 33. Two
        // columns send the third sprite to the next row, at (0, 33), and the whole sheet is 32 + 1
        // + 32 = 65 each way.
        const int origin[3][2] = {{0, 0}, {33, 0}, {0, 33}};
        bool hash = std::string(c.layout) == "hash";
        ASSERT_EQ(map["frames"].size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // The hash layout finds a frame by its name, the array by its place. A missing name
            // yields null here, so the checks below fail on it without stopping the run.
            json frame = hash ? map["frames"][names[k]] : map["frames"][k];
            if (!hash) {
                EXPECT_EQ(frame["filename"], names[k]);
            }
            EXPECT_EQ(frame["frame"], rect(origin[k][0], origin[k][1], 32, 32)) << names[k];
            EXPECT_EQ(frame["rotated"], false);
            EXPECT_EQ(frame["trimmed"], false);
            // Nothing was trimmed, so the source rectangle starts at (0, 0) and fills the frame,
            // measured in the sheet's enlarged pixels.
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
        EXPECT_EQ(meta["size"], json({{"w", 65}, {"h", 65}}));
        // The scale is a string in the map, not a number.
        EXPECT_EQ(meta["scale"], "2");
        // Tags keep the order of the command line, and both ends of a range belong to it.
        EXPECT_EQ(meta["frameTags"], json::parse(R"([{"name": "run", "from": 1, "to": 2, "direction": "forward"},
                                  {"name": "all", "from": 0, "to": 2, "direction": "forward"}])"));
        // The animations list frames by name, which works where names are keys; the array layout
        // must not have the list.
        if (hash) {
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
    // The path is worked out from the map's folder, not from the working folder: out of data/maps
    // it climbs two levels before going down into img, and a sheet in the map's own folder is just
    // its name.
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
        // All three folders are there in each case, so the cases differ in nothing but the paths.
        for (const char* folder : {"art", "img", "data/maps"}) std::filesystem::create_directories(folder);
        std::string err;
        ASSERT_EQ(run_binary({"convert", "--sheet", c.sheet, "--data", c.map, "a.GRA"}, &err), 0) << err;
        EXPECT_EQ(read_json(dir, c.map)["meta"]["image"], c.image);
    }
}

TEST(SheetMap, InputsOfTheSameNameGetNamesOfTheirOwn) {
    TempDir dir;
    // The first ship keeps its name. The second cannot become ship_2, since a later input has that
    // name by right, and takes ship_3; the fourth input then gets ship_4. So the inputs' own names
    // have to be known before any number is given out.
    write_sprites(dir, {"a/ship.GRA", "b/ship.GRA", "ship_2.GRA", "c/ship.GRA"});
    std::string err;
    ASSERT_EQ(run_binary({"convert", "--sheet", "sheet.png", "--data", "sheet.json", "a/ship.GRA", "b/ship.GRA",
                          "ship_2.GRA", "c/ship.GRA"},
                         &err),
              0)
        << err;
    std::vector<std::string> keys;
    // The map needs a variable of its own: items() refers to the object it walks, and a temporary
    // would be gone before the loop ran.
    json map = read_json(dir, "sheet.json");
    for (const auto& [key, frame] : map["frames"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ship", "ship_3", "ship_2", "ship_4"}));
}

TEST(SheetMap, ATagPastTheLastFrameWritesNothing) {
    TempDir dir;
    write_sprites(dir, {"a.GRA", "b.GRA"});
    std::string err, out;
    EXPECT_EQ(
        run_binary({"convert", "--sheet", "sheet.png", "--data", "sheet.json", "--tag", "walk:1-2", "a.GRA", "b.GRA"},
                   &err, &out),
        1);
    EXPECT_EQ(err, "mosaiko convert: sheet.json: --tag walk: frame 2 is past the last, 1\n");
    EXPECT_EQ(out, "mosaiko convert: 0 files converted, 1 failed\n");
    EXPECT_FALSE(dir.exists("sheet.png"));
    EXPECT_FALSE(dir.exists("sheet.json"));
}

TEST(SheetMap, TheAsepriteLayoutNamesFramesByNumberAndKeepsEachSpritesNameAsASliceOfItsFrame) {
    TempDir dir;
    write_sprites(dir, {"idle.GRA", "run-1.GRA", "run-2.GRA"});
    std::string err;
    // A rate of 8 makes 1000 / 8 = 125 ms a frame. The pivot is given in pixels of the 16 x 16
    // picture, whatever the scale.
    ASSERT_EQ(run_binary({"convert", "--sheet", "sheet.png", "--data",   "sheet.json", "--format", "aseprite",
                          "--scale", "2",       "--gap",     "1",        "--fps",      "8",        "--pivot",
                          "8,16",    "--tag",   "run:1-2",   "idle.GRA", "run-1.GRA",  "run-2.GRA"},
                         &err),
              0)
        << err;
    json map = read_json(dir, "sheet.json");
    ASSERT_TRUE(map["frames"].is_array());
    ASSERT_EQ(map["frames"].size(), 3u);
    const char* names[] = {"idle", "run-1", "run-2"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        const json& frame = map["frames"][k];
        EXPECT_EQ(frame["filename"], std::to_string(k)) << "Phaser looks a tag's frames up by these numbers";
        // The three frames stand in one row, each 32 + 1 pixels after the last.
        EXPECT_EQ(frame["frame"], rect(k * 33, 0, 32, 32));
        EXPECT_EQ(frame["duration"], 125);
        // A frame's pivot is a fraction: 8 / 16 = 0.5 and 16 / 16 = 1. Numbers compare by value,
        // so 1 and 1.0 in the file are equal here.
        EXPECT_EQ(frame["pivot"], json({{"x", 0.5}, {"y", 1}}));
        const json& slice = map["meta"]["slices"][k];
        EXPECT_EQ(slice["name"], names[k]);
        // The slice has the same pivot in pixels of the enlarged frame, 8 * 2 = 16 and 16 * 2 =
        // 32. Its bounds start at (0, 0) and not at the cell's place in the sheet.
        EXPECT_EQ(slice["keys"], json::parse(R"([{"frame": )" + std::to_string(k) +
                                             R"(, "bounds": {"x": 0, "y": 0, "w": 32, "h": 32},
                                             "pivot": {"x": 16, "y": 32}}])"))
            << "a slice's bounds and pivot are in the frame's own pixels";
    }
    EXPECT_EQ(map["meta"]["frameTags"],
              json::parse(R"([{"name": "run", "from": 1, "to": 2, "direction": "forward"}])"));
    EXPECT_FALSE(map.contains("animations"));
}

TEST(SheetMap, TagsPlayInTheDirectionGivenInEveryLayout) {
    struct Case {
        const char* tag;
        const char* direction;
        std::vector<std::string> played;
    };
    // With no direction given a tag plays forward. Pingpong 1-3 lists a1 a2 a3 a2 and leaves out
    // the closing a1, so that a loop does not show it twice; over two frames nothing is left to
    // add. In the last case the name is a:b, so range and direction have to be split off from the
    // end.
    const Case cases[] = {
        {"walk:1-3", "forward", {"a1", "a2", "a3"}},
        {"walk:1-3:forward", "forward", {"a1", "a2", "a3"}},
        {"walk:1-3:reverse", "reverse", {"a3", "a2", "a1"}},
        {"walk:1-3:pingpong", "pingpong", {"a1", "a2", "a3", "a2"}},
        {"walk:0-1:pingpong", "pingpong", {"a0", "a1"}},
        {"walk:2-2:reverse", "reverse", {"a2"}},
        {"a:b:0-1:reverse", "reverse", {"a1", "a0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TempDir dir;
        write_sprites(dir, {"a0.GRA", "a1.GRA", "a2.GRA", "a3.GRA"});
        for (const char* layout : {"hash", "aseprite"}) {
            std::string err;
            ASSERT_EQ(run_binary({"convert", "--sheet", "s.png", "--data", "s.json", "--format", layout, "--tag", c.tag,
                                  "a0.GRA", "a1.GRA", "a2.GRA", "a3.GRA"},
                                 &err),
                      0)
                << err;
            json map = read_json(dir, "s.json");
            EXPECT_EQ(map["meta"]["frameTags"][0]["direction"], c.direction) << layout;
            // Only the hash layout has the animations; for aseprite the direction is the whole
            // check.
            if (std::string(layout) == "hash") {
                // The name is taken from the map, since a tag's name can itself hold a colon and
                // cutting the option at the first one would be wrong.
                std::string name = map["meta"]["frameTags"][0]["name"];
                EXPECT_EQ(map["animations"][name], json(c.played)) << "PixiJS plays the list as it is";
            }
        }
    }
}

TEST(SheetMap, APivotGoesIntoEveryFrameAsTheFractionOfTheFrame) {
    // The fractions are sixteenths, such as 3 / 16 = 0.1875, which a double holds exactly, so
    // comparing for equality is sound. Both 0 and 16 are allowed, as a pivot may lie on an edge.
    const std::tuple<const char*, double, double> cases[] = {
        {"8,8", 0.5, 0.5},
        {"0,16", 0, 1},
        {"3,13", 0.1875, 0.8125},
        {"1,15", 0.0625, 0.9375},
    };
    for (const auto& [pivot, x, y] : cases) {
        SCOPED_TRACE(pivot);
        TempDir dir;
        write_sprites(dir, {"a.GRA", "b.GRA"});
        for (const char* layout : {"hash", "array"}) {
            std::string err;
            // A scale of 3 must leave the fractions as they are.
            ASSERT_EQ(run_binary({"convert", "--sheet", "s.png", "--data", "s.json", "--format", layout, "--scale", "3",
                                  "--pivot", pivot, "a.GRA", "b.GRA"},
                                 &err),
                      0)
                << err;
            json map = read_json(dir, "s.json");
            // items() walks arrays as well, with the index as the key, so one loop serves both
            // layouts.
            for (const auto& [key, frame] : map["frames"].items()) {
                EXPECT_EQ(frame["pivot"], json({{"x", x}, {"y", y}})) << layout << " " << key;
                EXPECT_EQ(frame["anchor"], frame["pivot"]) << "PixiJS reads the same point as its anchor";
            }
        }
    }
}

TEST(SheetMap, CommandLinesThatCannotMakeAMapAreRefused) {
    // Some limits worth knowing: an edge of 2 around two neighbouring cells takes 2 * 2 = 4 pixels
    // of gap; 17 is past the far edge of a 16-pixel picture while 16 is not; m.tmj and M.TMJ count
    // as one file, because names are compared without regard to case.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--data", "m.json", "a.GRA", "a.png"}, "--data needs --sheet or --slice"},
        {{"--sheet", "s.png", "--format", "hash", "a.GRA"},
         "--format is the layout of the --data map a --sheet writes"},
        {{"--sheet", "s.png", "--data", "m.json", "--format", "xml", "a.GRA"},
         "--format is hash, array, aseprite or mosaiko, not xml"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "walk", "a.GRA"},
         "--tag is NAME:FROM-TO[:forward|reverse|pingpong] with frames counted from 0, not walk"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", ":0-1", "a.GRA"},
         "--tag is NAME:FROM-TO[:forward|reverse|pingpong] with frames counted from 0, not :0-1"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "w:1-x", "a.GRA"},
         "--tag is NAME:FROM-TO[:forward|reverse|pingpong] with frames counted from 0, not w:1-x"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "w:3-1", "a.GRA"},
         "--tag w:3-1: the first frame comes after the last"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "w:0-1", "--tag", "w:1-2", "a.GRA"},
         "--tag w:1-2: a second tag named w"},
        {{"--sheet", "s.png", "--data", "m.json", "--tag", "w:0-1:sideways", "a.GRA"},
         "--tag is NAME:FROM-TO[:forward|reverse|pingpong] with frames counted from 0, not w:0-1:sideways"},
        {{"--sheet", "s.png", "--tag", "w:0-1", "a.GRA"},
         "--tag names frames of --sheet in its --data map (not mosaiko), --tileset, --tilemap or --godot"},
        {{"--sheet", "s.png", "--data", "m.json", "--format", "mosaiko", "--tag", "w:0-1", "a.GRA"},
         "--tag names frames of --sheet in its --data map (not mosaiko), --tileset, --tilemap or --godot"},
        {{"--sheet", "s.png", "--pivot", "8,8", "a.GRA"},
         "--pivot goes into each frame of the hash, array or aseprite map of --sheet --data"},
        {{"--sheet", "s.png", "--data", "m.json", "--pivot", "8", "a.GRA"},
         "--pivot is X,Y in pixels of the 16 x 16 picture, each from 0 to 16, not 8"},
        {{"--sheet", "s.png", "--data", "m.json", "--pivot", "8,17", "a.GRA"},
         "--pivot is X,Y in pixels of the 16 x 16 picture, each from 0 to 16, not 8,17"},
        {{"--sheet", "s.png", "--extrude", "2", "--gap", "3", "a.GRA"},
         "--extrude 2 needs a --gap of at least 4, room for the edges of two cells"},
        {{"--extrude", "1", "a.GRA", "a.png"}, "--extrude needs --sheet"},
        {{"--godot", "f.tres", "a.GRA", "a.png"}, "--godot needs --sheet"},
        {{"--sheet", "s.png", "--godot", "f.json", "a.GRA"}, "--godot writes a .tres file: f.json"},
        {{"--sheet", "s.png", "--tilemap", "m.tmx", "a.GRA"}, "--tilemap writes a .tmj file: m.tmx"},
        {{"--sheet", "s.png", "--data", "m.tmj", "--tilemap", "M.TMJ", "a.GRA"},
         "--data and --tilemap name the same file: M.TMJ"},
        {{"--sheet", "s.png", "--fps", "10", "a.GRA"},
         "--fps sets the frames' time in --gif, --link, and in the --data, --tileset, --tilemap or --godot of --sheet"},
        {{"--sheet", "s.png", "--data", "m.json", "--fps", "0", "a.GRA"},
         "option --fps takes a number from 1 to 100, not 0"},
        {{"--tileset", "t.tsx", "a.GRA", "a.png"}, "--tileset needs --sheet"},
        {{"--sheet", "s.png", "--tileset", "t.xml", "a.GRA"}, "a tileset is a .tsx or .tsj file: t.xml"},
    };
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(message);
        TempDir dir;
        // The input exists, so a refusal comes from the options and not from a missing file.
        write_sprites(dir, {"a.GRA"});
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), options.begin(), options.end());
        std::string err;
        // Status 2 marks a wrong command line, where a failed conversion gives 1. These errors
        // also end in the pointer to --help.
        EXPECT_EQ(run_binary(args, &err), 2);
        EXPECT_EQ(err, "mosaiko convert: " + message + " (try mosaiko convert --help)\n");
        EXPECT_FALSE(dir.exists("s.png"));
    }
}

TEST(SheetMap, SlicingByTheMapGivesEachCellBackItsFileAndName) {
    // Aseprite's frames are named by number: the names come back from its slices.
    // An extruded sheet's map still points at the cells, not at their edges.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"hash", {}},
        {"array", {}},
        {"aseprite", {}},
        {"mosaiko", {}},
        {"hash", {"--extrude", "1"}},
        {"aseprite", {"--extrude", "1"}},
    };
    for (const auto& [layout, extra] : cases) {
        SCOPED_TRACE(std::string(layout) + (extra.empty() ? "" : ", extruded"));
        TempDir dir;
        const std::vector<std::string> names = {"idle", "run-1", "run-2", "jump"};
        // Four sprites in three columns leave two places of the second row empty; the slice must
        // still give four files, not six. A gap of 3 has room for the extruded cases, which need
        // at least 2.
        std::vector<std::string> args = {"convert", "--sheet",       "sheet.png", "--data", "sheet.json", "--format",
                                         layout,    "--scale",       "2",         "--gap",  "3",          "--columns",
                                         "3",       "--transparent", "4"};
        args.insert(args.end(), extra.begin(), extra.end());
        for (const std::string& n : names) {
            write_sprites(dir, {"in/" + n + ".GRA"});
            args.push_back("in/" + n + ".GRA");
        }
        std::string err, out;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        // The slice is told the scale again, but not the transparent colour. The files land in out
        // without the inputs' folder, and their extension is spelled as --to has it.
        ASSERT_EQ(run_binary({"convert", "--slice", "sheet.png", "--data", "sheet.json", "--scale", "2", "--to", "GRA",
                              "-o", "out"},
                             &err, &out),
                  0)
            << err;
        EXPECT_EQ(out, "mosaiko convert: 4 files converted, 0 failed\n");
        // Whole files are compared, not just pixels, so the trip through sheet and map must give
        // back each byte.
        for (const std::string& n : names) EXPECT_EQ(dir.read("out/" + n + ".GRA"), dir.read("in/" + n + ".GRA")) << n;
    }
}

// A sheet packed elsewhere: cells anywhere, one of them trimmed to the part
// that is not transparent.
struct PackedSheet {
    TempDir dir;
    Sprite whole = random_sprite(80);
    Sprite trimmed_part = random_sprite(81);
    PackedSheet() {
        // The cells sit off any grid, so only the map can tell where they are: one covers x 1 to
        // 16 and y 5 to 20, the other x 30 to 39 and y 2 to 13. The maps in the tests repeat these
        // numbers and must change with them.
        host::convert::Picture sheet(48, 24, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sheet.at(1 + x, 5 + y) = whole.at(x, y);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 10; ++x) sheet.at(30 + x, 2 + y) = trimmed_part.at(x, y);
        std::vector<uint8_t> png;
        std::string why;
        // An ASSERT returns from its function and cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(host::convert::encode_png(sheet, host::convert::machine_palette(), host::convert::kNoTransparent,
                                              png, why));
        dir.write("packed.png", png);
    }
    // Each call replaces packed.json, the map that the tests pass to --data.
    void map(const std::string& text) const { dir.write("packed.json", {text.begin(), text.end()}); }
    // The trimmed sprite as the packer's source had it: the part at (3, 2), the rest transparent.
    Sprite untrimmed(uint8_t transparent) const {
        Sprite s = host::convert::Sprite{};
        s.pixels.fill(transparent);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 10; ++x) s.at(3 + x, 2 + y) = trimmed_part.at(x, y);
        return s;
    }
};

// The place and size are those of the part PackedSheet draws, and the offset (3, 2) is the one
// untrimmed() uses. The text has no braces around it, so it fits into an object of either layout.
constexpr const char* kTrimmedFrame =
    R"("frame": {"x": 30, "y": 2, "w": 10, "h": 12}, "rotated": false, "trimmed": true,
       "spriteSourceSize": {"x": 3, "y": 2, "w": 10, "h": 12}, "sourceSize": {"w": 16, "h": 16})";

TEST(SheetMap, ASheetPackedElsewhereIsCutWhereItsMapSaysTrimmedFramesWhole) {
    // The same two cells in both layouts. The first has neither "rotated" nor "trimmed", and a
    // cell without them is taken as upright and whole.
    const std::string maps[] = {
        std::string(R"({"frames": {"hero": {"frame": {"x": 1, "y": 5, "w": 16, "h": 16}}, "coin.png": {)") +
            kTrimmedFrame + "}}, \"meta\": {}}",
        std::string(R"({"frames": [{"filename": "hero", "frame": {"x": 1, "y": 5, "w": 16, "h": 16}},
                                   {"filename": "coin.png", )") +
            kTrimmedFrame + "}]}",
    };
    for (const std::string& m : maps) {
        SCOPED_TRACE(m);
        PackedSheet p;
        p.map(m);
        std::string err, out;
        // The map says nothing about the colour of the cut-off border; it comes from
        // --transparent.
        ASSERT_EQ(run_binary({"convert", "--slice", "packed.png", "--data", "packed.json", "--transparent", "6", "--to",
                              "png"},
                             &err, &out),
                  0)
            << err;
        EXPECT_EQ(out, "mosaiko convert: 2 files converted, 0 failed\n");
        EXPECT_EQ(sprite_of_png(p.dir.read("hero.png")).pixels, p.whole.pixels);
        // The extension is added to the cell's name and does not replace one already there, so
        // coin.png becomes coin.png.png.
        EXPECT_EQ(sprite_of_png(p.dir.read("coin.png.png")).pixels, p.untrimmed(6).pixels);
    }
}

TEST(SheetMap, CellsAMapCannotGiveAreRefusedOneByOneAndNothingIsCutUnlessToldToKeepGoing) {
    // A sound cell beside the bad one, to show whether the rest is written or held back.
    const std::string good = R"("good": {"frame": {"x": 1, "y": 5, "w": 16, "h": 16}})";
    struct Case {
        std::string map;
        std::string message;
        // The number of refused cells; it differs from 1 where two cells spoil each other.
        int failed = 1;
    };
    // In numbers: 40 + 16 = 56 is past the sheet's 48, and 9 + 10 = 19 is past the sprite's 16. Of
    // two cells with the same name the first is kept and the second refused. Up and up would be
    // one file where case does not count, so neither is kept, and each message names the other
    // cell.
    const Case cases[] = {
        {"{\"frames\": {" + good + ", \"big\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 24, \"h\": 24}}}}",
         "cell \"big\": a sprite of 24 x 24, not 16 x 16"},
        {"{\"frames\": {" + good + ", \"far\": {\"frame\": {\"x\": 40, \"y\": 0, \"w\": 16, \"h\": 16}}}}",
         "cell \"far\": the rectangle 16 x 16 at (40, 0) lies outside the 48 x 24 sheet"},
        {"{\"frames\": {" + good + ", \"../up\": {\"frame\": {\"x\": 1, \"y\": 5, \"w\": 16, \"h\": 16}}}}",
         "cell \"../up\": the name cannot be a file's name"},
        {"{\"frames\": [{\"filename\": \"good\", \"frame\": {\"x\": 1, \"y\": 5, \"w\": 16, \"h\": 16}}, "
         "{\"filename\": \"good\", \"frame\": {\"x\": 30, \"y\": 2, \"w\": 16, \"h\": 16}}]}",
         "cell \"good\": a second cell of that name"},
        {"{\"frames\": {" + good + R"(, "off": {"frame": {"x": 30, "y": 2, "w": 10, "h": 12}, "trimmed": true,
            "spriteSourceSize": {"x": 9, "y": 0, "w": 10, "h": 12}, "sourceSize": {"w": 16, "h": 16}}}})",
         "cell \"off\": its 10 x 12 frame at (9, 0) lies outside its sprite"},
        {"{\"frames\": {" + good + R"(, "Up": {"frame": {"x": 30, "y": 2, "w": 16, "h": 16}},
            "up": {"frame": {"x": 30, "y": 2, "w": 16, "h": 16}}}})",
         "cell \"Up\": refused: cell \"up\" would be written to cut/up.gra too\nmosaiko convert: packed.json: cell "
         "\"up\": refused: cell \"Up\" would be written to cut/up.gra too",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PackedSheet p;
        p.map(c.map);
        std::string err, out;
        // Without --keep-going one bad cell holds back the good one too, and a second line of
        // error says so.
        EXPECT_EQ(run_binary({"convert", "--slice", "packed.png", "--data", "packed.json", "--to", "gra", "-o", "cut"},
                             &err, &out),
                  1);
        std::string cells = c.failed == 1 ? "1 cell" : std::to_string(c.failed) + " cells";
        EXPECT_EQ(err, "mosaiko convert: packed.json: " + c.message +
                           "\nmosaiko convert: packed.png: nothing written: " + cells +
                           " failed (--keep-going writes the others)\n");
        EXPECT_FALSE(p.dir.exists("cut/good.gra")) << "a slice with a bad cell writes nothing";
        // The same slice again, now writing what it can. The status stays 1, because some cells
        // still failed.
        EXPECT_EQ(run_binary({"convert", "--slice", "packed.png", "--data", "packed.json", "--to", "gra", "-o", "cut",
                              "--keep-going"},
                             &err, &out),
                  1);
        EXPECT_EQ(err, "mosaiko convert: packed.json: " + c.message + "\n");
        EXPECT_EQ(out, "mosaiko convert: 1 file converted, " + std::to_string(c.failed) + " failed\n");
        EXPECT_TRUE(p.dir.exists("cut/good.gra"));
        EXPECT_FALSE(p.dir.exists("cut/Up.gra") || p.dir.exists("cut/up.gra"));
        // Where ../up would have ended up from the folder cut, had its name been used as a path.
        EXPECT_FALSE(p.dir.exists("up.gra"));
    }
}

TEST(SheetMap, AMapThatIsNoMapCutsNothing) {
    // Faults in the map as a whole, unlike the refused cells above, end the reading at the first
    // one. A frame is named by its key, or by its index from 0 where it has no name yet. The text
    // after "not JSON:" is the JSON library's own wording and may change with it; column 13 is
    // just past the 12 characters given.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"frames\": {",
         "not JSON: parse error at line 1, column 13: syntax error while parsing object key - "
         "unexpected end of input; expected string literal"},
        {"[1, 2]", "not a sheet map: the JSON is not an object"},
        {"{\"meta\": {}}", "not a sheet map: it has neither \"frames\" nor \"cells\""},
        {"{\"frames\": 3}", "not a sheet map: \"frames\" is neither an object nor an array"},
        {"{\"frames\": [{\"frame\": {}}]}", "frame 0: no \"filename\""},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 1, \"y\": 5, \"w\": 16}}}}", "frame \"a\": no \"h\""},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": -1, \"y\": 5, \"w\": 16, \"h\": 16}}}}",
         "frame \"a\": \"x\" is not a whole number from 0 to 16777216"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 1, \"y\": 5, \"w\": 16, \"h\": 16}, \"rotated\": true}}}",
         "frame \"a\": rotated frames cannot be sliced"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 1, \"y\": 5, \"w\": 16, \"h\": 16}, \"trimmed\": true}}}",
         "frame \"a\": no \"spriteSourceSize\" object"},
        {"{\"cells\": [{\"x\": 1}]}", "cell 0: no \"name\""},
    };
    for (const auto& [map, message] : cases) {
        SCOPED_TRACE(map);
        PackedSheet p;
        p.map(map);
        std::string err, out;
        EXPECT_EQ(run_binary({"convert", "--slice", "packed.png", "--data", "packed.json", "--to", "gra", "-o", "cut"},
                             &err, &out),
                  1);
        // One line and no more: no count of cells and no hint at --keep-going, as no cell was
        // tried.
        EXPECT_EQ(err, "mosaiko convert: packed.json: " + message + "\n");
        // Even the output folder must not appear.
        EXPECT_FALSE(p.dir.exists("cut"));
    }
}

}  // namespace
