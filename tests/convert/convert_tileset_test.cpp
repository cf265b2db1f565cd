// The sheet's Tiled tileset, loaded by Tiled itself: its map renderer draws
// a level built of the tiles with each sprite where the level puts it, and
// Tiled reads every tile's name, whatever characters it holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/tileset.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;

namespace {

constexpr const char* kRasterizer = "/usr/bin/tmxrasterizer";
constexpr const char* kTiled = "/usr/bin/tiled";
// Between them the names hold the characters that XML must escape, and the tab, carriage return
// and newline that a parser would otherwise turn into spaces in an attribute. They serve as file
// names too, so none may hold a slash.
const std::vector<std::string> kNames = {"grass", "wall & door", "<water>", "tree's \"old\"", "rock\tpile\r\nstones"};
// SetUp() spells the scale, gap and columns out again as option text, so a change here must be
// made there as well. A tile is 32 pixels wide on the sheet and in the level.
constexpr int kScale = 2, kGap = 3, kColumns = 2, kTile = 16 * kScale;

// The level: 4 x 3 tiles, 0 for none, else 1 + the sprite's number.
constexpr int kLevelWidth = 4, kLevelHeight = 3;
// Each of the five sprites appears at least once, and 0 leaves three cells open. No number may go
// above 5, since the sheet's sixth cell has no sprite.
constexpr int kLevel[kLevelHeight][kLevelWidth] = {{5, 1, 1, 0}, {2, 0, 3, 4}, {0, 4, 2, 5}};

std::string level_tmx() {
    std::string csv;
    // A comma follows each number but the last, even at the end of a row, as Tiled's CSV wants it:
    // 5,1,1,0,2,0 and so on, ending in 5 and a newline.
    for (int y = 0; y < kLevelHeight; ++y)
        for (int x = 0; x < kLevelWidth; ++x)
            csv += std::to_string(kLevel[y][x]) + (y + 1 == kLevelHeight && x + 1 == kLevelWidth ? "\n" : ",");
    // Supplies the quotes round a number, which is why the pieces of text before it end in a bare
    // equals sign.
    auto n = [](int v) { return "\"" + std::to_string(v) + "\""; };
    // Tiled resolves the tileset's path from the map's own folder. With firstgid 1, level number g
    // is tile g - 1 of the tileset.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=" +
           n(kLevelWidth) + " height=" + n(kLevelHeight) + " tilewidth=" + n(kTile) + " tileheight=" + n(kTile) +
           " infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
           " <tileset firstgid=\"1\" source=\"tiles/sheet.tsx\"/>\n"
           " <layer id=\"1\" name=\"ground\" width=" +
           n(kLevelWidth) + " height=" + n(kLevelHeight) + ">\n  <data encoding=\"csv\">\n" + csv +
           "</data>\n </layer>\n</map>\n";
}

// Tiled's programs without a display, their runtime files in the test's folder.
int run_tiled(const TempDir& dir, const std::string& command) {
    // The settings stand before the command, so they hold for that one process. The folder is
    // quoted for the shell, and Qt's messages go to tiled.err instead of the test's output.
    std::string line = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.path() + "' " + command + " 2>tiled.err";
    // The result is a wait status, not an exit code, so callers compare it with 0 and read nothing
    // more from it.
    return std::system(line.c_str());
}

struct TiledLevel : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        // A skip in SetUp() keeps the test's body from running, so the tests below can count on
        // both programs.
        if (::access(kRasterizer, X_OK) != 0 || ::access(kTiled, X_OK) != 0)
            GTEST_SKIP() << "Tiled is not installed (the install script lists it)";
        // The sheet and its tileset go to sibling folders on purpose: the tileset then has to name
        // the image by a path that leaves tiles/ and enters art/.
        std::vector<std::string> args = {"convert", "--sheet", "art/sheet.png", "--tileset", "tiles/sheet.tsx",
                                         "--scale", "2",       "--gap",         "3",         "--columns",
                                         "2"};
        std::filesystem::create_directories("art");
        std::filesystem::create_directories("tiles");
        // The order of the inputs ties everything together: name k belongs to seed 90 + k, tile k
        // and level number k + 1. made.png is overwritten each round, since only the .GRA files go
        // into the sheet.
        for (std::size_t k = 0; k < kNames.size(); ++k) {
            dir.write("made.png",
                      rgb_png_of(random_sprite(90 + static_cast<unsigned>(k)), host::convert::machine_palette()));
            ASSERT_EQ(run_binary({"convert", "made.png", kNames[k] + ".GRA"}), 0);
            args.push_back(kNames[k] + ".GRA");
        }
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        std::string tmx = level_tmx();
        dir.write("level.tmx", {tmx.begin(), tmx.end()});
    }
};

TEST_F(TiledLevel, TiledsRendererDrawsEachSpriteWhereTheLevelPutsIt) {
    ASSERT_EQ(run_tiled(dir, std::string(kRasterizer) + " level.tmx level.png"), 0);
    host::convert::PngReading how;
    // Decoding with the machine's palette turns the rendered colours back into palette numbers,
    // which is what a sprite's at() gives.
    how.palette = host::convert::machine_palette();
    host::convert::Picture shown;
    std::string why;
    ASSERT_TRUE(host::convert::decode_png(dir.read("level.png"), how, shown, why)) << why;
    ASSERT_EQ(shown.width, kLevelWidth * kTile);
    ASSERT_EQ(shown.height, kLevelHeight * kTile);
    for (int ty = 0; ty < kLevelHeight; ++ty) {
        for (int tx = 0; tx < kLevelWidth; ++tx) {
            SCOPED_TRACE("level cell (" + std::to_string(tx) + ", " + std::to_string(ty) + ")");
            int gid = kLevel[ty][tx];
            // An open level cell is expected to read as colour 0. Level number 5 stands for the
            // sprite of seed 94, the last of the five.
            Sprite want = gid == 0 ? filled_sprite(0) : random_sprite(90 + static_cast<unsigned>(gid - 1));
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    ASSERT_EQ(shown.at(tx * kTile + x, ty * kTile + y), want.at(x / kScale, y / kScale))
                        << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST_F(TiledLevel, TiledReadsTheTilesetsGridAndEveryTilesName) {
    // Tiled reads the .tsx and writes it out again as JSON, so the checks below see what Tiled
    // understood and not the converter's own text.
    ASSERT_EQ(run_tiled(dir, std::string(kTiled) + " --export-tileset json tiles/sheet.tsx tiles.json"), 0);
    std::vector<uint8_t> bytes = dir.read("tiles.json");
    nlohmann::json t = nlohmann::json::parse(bytes.begin(), bytes.end());
    EXPECT_EQ(t["tilewidth"], kTile);
    EXPECT_EQ(t["tileheight"], kTile);
    EXPECT_EQ(t["spacing"], kGap);
    EXPECT_EQ(t["columns"], kColumns);
    // Tiled counts the grid's cells, so the sixth, empty one is included.
    EXPECT_EQ(t["tilecount"], 6) << "three rows of two";
    EXPECT_EQ(t["image"], "art/sheet.png") << "Tiled found it from tiles/, and names it from where it exports";
    // 2 * 32 + 3 = 67 pixels wide, and below 3 * 32 + 2 * 3 = 102 high: gaps lie between cells,
    // not round the outside.
    EXPECT_EQ(t["imagewidth"], kColumns * kTile + kGap);
    EXPECT_EQ(t["imageheight"], 3 * kTile + 2 * kGap);
    // Five and not six: the empty cell has no name, so it gets no entry of its own.
    ASSERT_EQ(t["tiles"].size(), kNames.size());
    for (std::size_t k = 0; k < kNames.size(); ++k) {
        const nlohmann::json& tile = t["tiles"][k];
        EXPECT_EQ(tile["id"], k);
        // dump() quotes and escapes the name so that the text parses for any of them. Parsed
        // values are compared, so spacing and key order play no part.
        EXPECT_EQ(tile["properties"], nlohmann::json::parse(R"([{"name": "name", "type": "string", "value": )" +
                                                            nlohmann::json(kNames[k]).dump() + "}]"));
    }
}

// A sheet of eight sprites with three tags, each on a tile of its own, its
// edges extruded, drawn by Tiled's renderer with its animations advanced.
struct TiledAnimations : ::testing::Test {
    // This kColumns hides the 2 of the namespace inside the fixture. kFrameMs follows from the
    // --fps 8 in convert(): 1000 / 8 = 125.
    static constexpr int kSprites = 8, kColumns = 4, kRows = 2, kFrameMs = 125;
    // Each tag's first tile, and the sprites it shows through one loop.
    struct Animated {
        int tile;
        std::vector<int> played;
    };
    // The animation sits on the lowest tile of its range, even when it plays backwards: "back" is
    // on tile 3 but starts with sprite 4. Ping-pong shows its two ends once a loop, so 5-7 plays
    // 5, 6, 7, 6 and not 5, 6, 7, 7, 6, 5.
    const std::vector<Animated> animated = {{0, {0, 1, 2}}, {3, {4, 3}}, {5, {5, 6, 7, 6}}};
    TempDir dir;
    std::vector<std::string> inputs;
    void SetUp() override {
        if (::access(kRasterizer, X_OK) != 0) GTEST_SKIP() << "Tiled is not installed (the install script lists it)";
        for (int k = 0; k < kSprites; ++k) {
            dir.write("made.png",
                      rgb_png_of(random_sprite(140 + static_cast<unsigned>(k)), host::convert::machine_palette()));
            inputs.push_back("s" + std::to_string(k) + ".GRA");
            ASSERT_EQ(run_binary({"convert", "made.png", inputs.back()}), 0);
        }
    }
    // Runs after SetUp(), which fills `inputs`. Only the outputs differ between calls, so each
    // format describes the same sheet and the same tags. The gap of 2 just holds the two rings of
    // 1 pixel.
    void convert(const std::vector<std::string>& outputs) {
        std::vector<std::string> args = {"convert",
                                         "--sheet",
                                         "sheet.png",
                                         "--columns",
                                         std::to_string(kColumns),
                                         "--gap",
                                         "2",
                                         "--extrude",
                                         "1",
                                         "--fps",
                                         "8",
                                         "--tag",
                                         "walk:0-2",
                                         "--tag",
                                         "back:3-4:reverse",
                                         "--tag",
                                         "bounce:5-7:pingpong"};
        args.insert(args.end(), outputs.begin(), outputs.end());
        args.insert(args.end(), inputs.begin(), inputs.end());
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
    }
    // A map of the tiles as they lie on the sheet, its tileset in a file of its own.
    void write_level(const std::string& tileset) {
        // Gives 1,2,3 and so on up to 8, so map cell k shows tile k.
        std::string csv;
        for (int k = 0; k < kColumns * kRows; ++k)
            csv += std::to_string(k + 1) + (k + 1 < kColumns * kRows ? "," : "\n");
        // The map's 4 x 2 cells of 16 x 16 pixels are written into the text, and must agree with
        // kColumns, kRows and the unscaled sheet.
        std::string tmx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
            "renderorder=\"right-down\" width=\"4\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" "
            "infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n <tileset firstgid=\"1\" source=\"" +
            tileset + "\"/>\n <layer id=\"1\" name=\"sheet\" width=\"4\" height=\"2\">\n  <data encoding=\"csv\">\n" +
            csv + "</data>\n </layer>\n</map>\n";
        dir.write("level.tmx", {tmx.begin(), tmx.end()});
    }
    // Each cell of the rendered map against the sprite it must show at `ms`.
    void expect_drawn_at(const std::string& map, int ms) {
        SCOPED_TRACE(std::to_string(ms) + " ms in");
        ASSERT_EQ(run_tiled(dir, std::string(kRasterizer) + " --advance-animations " + std::to_string(ms) + " " + map +
                                     " drawn.png"),
                  0);
        host::convert::PngReading how;
        how.palette = host::convert::machine_palette();
        host::convert::Picture shown;
        std::string why;
        ASSERT_TRUE(host::convert::decode_png(dir.read("drawn.png"), how, shown, why)) << why;
        ASSERT_EQ(shown.width, kColumns * 16);
        ASSERT_EQ(shown.height, kRows * 16);
        for (int k = 0; k < kSprites; ++k) {
            // A tile that doesn't carry an animation shows its own sprite at any time, even when
            // it is a frame of some tag: tile 1 stays sprite 1 while tile 0 plays through it.
            int want = k;
            // At 312 ms, 312 / 125 is frame 2. Tile 0 then shows sprite 2, tile 3 has started over
            // (2 % 2 = 0) and shows sprite 4, and tile 5 shows sprite 7.
            for (const Animated& a : animated)
                if (a.tile == k) want = a.played[static_cast<std::size_t>(ms / kFrameMs) % a.played.size()];
            Sprite s = random_sprite(140 + static_cast<unsigned>(want));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(shown.at(k % kColumns * 16 + x, k / kColumns * 16 + y), s.at(x, y))
                        << "tile " << k << " is not sprite " << want << " at pixel (" << x << ", " << y << ")";
        }
    }
};

TEST_F(TiledAnimations, EachTagPlaysAsATileAnimationInEveryTiledFormat) {
    struct Case {
        const char* what;
        std::vector<std::string> outputs;
        const char* tileset;  // the tileset a level names, or none for the map the converter writes
        const char* map;
    };
    // The converter's own .tmj map is held to the same picture as the hand-written level, so it
    // too must place the tiles as they lie on the sheet.
    const Case cases[] = {
        {"a .tsx tileset", {"--tileset", "sheet.tsx"}, "sheet.tsx", "level.tmx"},
        {"a .tsj tileset", {"--tileset", "sheet.tsj"}, "sheet.tsj", "level.tmx"},
        {"the .tmj map", {"--tilemap", "sheet.tmj"}, nullptr, "sheet.tmj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the renderer needs the sheet and the tileset on disk, and level.tmx
        // is rewritten to name this round's tileset.
        convert(c.outputs);
        if (c.tileset != nullptr) write_level(c.tileset);
        // The middle of each frame through more than a loop of the longest tag.
        for (int j = 0; j < 6; ++j) expect_drawn_at(c.map, j * kFrameMs + kFrameMs / 2);
    }
}

TEST(TilesetText, NamesBecomeXmlThatHoldsOnlyWhatXmlCan) {
    // Tab, newline and carriage return become character references, because a parser turns raw
    // ones in an attribute into spaces. NUL and bell can't stand in XML 1.0 even as references, so
    // they become U+FFFD (the bytes EF BF BD), as does a byte that isn't UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a&b<c>\"d\"'e'", "a&amp;b&lt;c&gt;&quot;d&quot;&apos;e&apos;"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"tab\tline\nend\r", "tab&#9;line&#10;end&#13;"},
        {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
        {"bell\x07", "bell\xEF\xBF\xBD"},
        {"bad\xff", "bad\xEF\xBF\xBD"},
    };
    for (const auto& [name, xml] : cases) EXPECT_EQ(host::convert::xml_text(name), xml);
}

}  // namespace
