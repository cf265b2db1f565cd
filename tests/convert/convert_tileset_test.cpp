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
const std::vector<std::string> kNames = {"grass", "wall & door", "<water>", "tree's \"old\"", "rock\tpile\r\nstones"};
constexpr int kScale = 2, kGap = 3, kColumns = 2, kTile = 16 * kScale;

// The level: 4 x 3 tiles, 0 for none, else 1 + the sprite's number.
constexpr int kLevelWidth = 4, kLevelHeight = 3;
constexpr int kLevel[kLevelHeight][kLevelWidth] = {{5, 1, 1, 0}, {2, 0, 3, 4}, {0, 4, 2, 5}};

std::string level_tmx() {
    std::string csv;
    for (int y = 0; y < kLevelHeight; ++y)
        for (int x = 0; x < kLevelWidth; ++x)
            csv += std::to_string(kLevel[y][x]) + (y + 1 == kLevelHeight && x + 1 == kLevelWidth ? "\n" : ",");
    auto n = [](int v) { return "\"" + std::to_string(v) + "\""; };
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
    std::string line = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.path() + "' " + command + " 2>tiled.err";
    return std::system(line.c_str());
}

struct TiledLevel : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        if (::access(kRasterizer, X_OK) != 0 || ::access(kTiled, X_OK) != 0)
            GTEST_SKIP() << "Tiled is not installed (the install script lists it)";
        std::vector<std::string> args = {"convert", "--sheet", "art/sheet.png", "--tileset", "tiles/sheet.tsx",
                                         "--scale", "2",       "--gap",         "3",         "--columns",
                                         "2"};
        std::filesystem::create_directories("art");
        std::filesystem::create_directories("tiles");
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
            Sprite want = gid == 0 ? filled_sprite(0) : random_sprite(90 + static_cast<unsigned>(gid - 1));
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    ASSERT_EQ(shown.at(tx * kTile + x, ty * kTile + y), want.at(x / kScale, y / kScale))
                        << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST_F(TiledLevel, TiledReadsTheTilesetsGridAndEveryTilesName) {
    ASSERT_EQ(run_tiled(dir, std::string(kTiled) + " --export-tileset json tiles/sheet.tsx tiles.json"), 0);
    std::vector<uint8_t> bytes = dir.read("tiles.json");
    nlohmann::json t = nlohmann::json::parse(bytes.begin(), bytes.end());
    EXPECT_EQ(t["tilewidth"], kTile);
    EXPECT_EQ(t["tileheight"], kTile);
    EXPECT_EQ(t["spacing"], kGap);
    EXPECT_EQ(t["columns"], kColumns);
    EXPECT_EQ(t["tilecount"], 6) << "three rows of two";
    EXPECT_EQ(t["image"], "art/sheet.png") << "Tiled found it from tiles/, and names it from where it exports";
    EXPECT_EQ(t["imagewidth"], kColumns * kTile + kGap);
    EXPECT_EQ(t["imageheight"], 3 * kTile + 2 * kGap);
    ASSERT_EQ(t["tiles"].size(), kNames.size());
    for (std::size_t k = 0; k < kNames.size(); ++k) {
        const nlohmann::json& tile = t["tiles"][k];
        EXPECT_EQ(tile["id"], k);
        EXPECT_EQ(tile["properties"], nlohmann::json::parse(R"([{"name": "name", "type": "string", "value": )" +
                                                            nlohmann::json(kNames[k]).dump() + "}]"));
    }
}

TEST(TilesetText, NamesBecomeXmlThatHoldsOnlyWhatXmlCan) {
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
