// Tiled's JSON tileset and map, built through nlohmann's JSON.
#include "host/convert/tiled_json.h"

#include <nlohmann/json.hpp>

namespace host::convert {
namespace {

using json = nlohmann::ordered_json;

// The oldest Tiled whose JSON formats these are, as its .tsx is.
constexpr const char* kTiledVersion = "1.8";
// Every tile's name is a string property of this name.
constexpr const char* kNameProperty = "name";
constexpr int kLayerId = 1;

// Text from outside that is not UTF-8 is passed as json_string passes it.
std::string text(const std::string& s) { return json::parse(json_string(s)).get<std::string>(); }

// The tileset's fields, without the version and type that a file of its own has.
json tileset_fields(const TiledSheet& s) {
    const SheetGrid& g = s.grid;
    json tiles = json::array();
    for (std::size_t k = 0; k < s.names->size(); ++k) {
        json tile = {{"id", k},
                     {"properties",
                      json::array({{{"name", kNameProperty}, {"type", "string"}, {"value", text((*s.names)[k])}}})}};
        for (const TileAnimation& a : s.animations) {
            if (a.tile != static_cast<int>(k)) continue;
            json frames = json::array();
            for (const TileAnimation::Frame& f : a.frames) frames.push_back({{"tileid", f.tile}, {"duration", f.ms}});
            tile["animation"] = frames;
        }
        tiles.push_back(tile);
    }
    return {{"name", text(s.name)},      {"image", text(s.image)}, {"imagewidth", g.width()},
            {"imageheight", g.height()}, {"tilewidth", g.cell()},  {"tileheight", g.cell()},
            {"margin", g.extrude},       {"spacing", g.gap},       {"tilecount", g.columns * g.rows},
            {"columns", g.columns},      {"tiles", tiles}};
}

}  // namespace

std::string tileset_tsj(const TiledSheet& sheet) {
    json doc = {{"type", "tileset"}, {"version", kTiledVersion}};
    doc.update(tileset_fields(sheet));
    return doc.dump(1) + "\n";
}

std::string tilemap_tmj(const TiledSheet& sheet) {
    const SheetGrid& g = sheet.grid;
    // Global tile ids count from 1 (0 is no tile); a cell past the last sprite stays empty.
    json data = json::array();
    for (int k = 0; k < g.columns * g.rows; ++k)
        data.push_back(static_cast<std::size_t>(k) < sheet.names->size() ? k + 1 : 0);
    json layer = {
        {"id", kLayerId},     {"name", text(sheet.name)}, {"type", "tilelayer"}, {"x", 0},          {"y", 0},
        {"width", g.columns}, {"height", g.rows},         {"opacity", 1},        {"visible", true}, {"data", data}};
    json tileset = {{"firstgid", 1}};
    tileset.update(tileset_fields(sheet));
    json doc = {{"type", "map"},
                {"version", kTiledVersion},
                {"orientation", "orthogonal"},
                {"renderorder", "right-down"},
                {"width", g.columns},
                {"height", g.rows},
                {"tilewidth", g.cell()},
                {"tileheight", g.cell()},
                {"infinite", false},
                {"nextlayerid", kLayerId + 1},
                {"nextobjectid", 1},
                {"layers", json::array({layer})},
                {"tilesets", json::array({tileset})}};
    return doc.dump(1) + "\n";
}

}  // namespace host::convert
