// Writing the SpriteFrames resource in the text format of Godot 3.
#include "host/convert/godot_frames.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace host::convert {
namespace {

// Godot 3's text resource format, and the animation it names when none is given.
constexpr int kResourceFormat = 2;
constexpr const char* kDefaultAnimation = "default";
constexpr int kSheetResource = 1;
constexpr double kMsASecond = 1000.0;

// A float as Godot writes one, with a point: four decimals at most, the
// zeros after the last digit that counts left out. Made from whole numbers,
// so that no locale puts a comma in it.
std::string godot_float(double v) {
    constexpr long long kTenThousandths = 10000;
    auto n = static_cast<long long>(std::llround(v * static_cast<double>(kTenThousandths)));
    std::string decimals = std::to_string(n % kTenThousandths);
    decimals.insert(0, 4 - decimals.size(), '0');
    decimals.erase(std::max<std::size_t>(1, decimals.find_last_not_of('0') + 1));
    return std::to_string(n / kTenThousandths) + "." + decimals;
}

}  // namespace

std::string godot_sprite_frames(const SheetMap& m) {
    std::vector<FrameTag> tags = m.tags;
    if (tags.empty() && !m.names.empty())
        tags.push_back({kDefaultAnimation, 0, static_cast<int>(m.names.size()) - 1, TagDirection::Forward});
    // One region for each frame shown, numbered in the order first shown.
    std::map<int, int> region_of;
    std::vector<int> regions;
    for (const FrameTag& t : tags)
        for (int k : played_frames(t))
            if (region_of.emplace(k, static_cast<int>(regions.size()) + 1).second) regions.push_back(k);
    const SheetGrid& g = m.grid;
    std::string out = "[gd_resource type=\"SpriteFrames\" load_steps=" + std::to_string(regions.size() + 2) +
                      " format=" + std::to_string(kResourceFormat) + "]\n\n[ext_resource path=" + json_string(m.image) +
                      " type=\"Texture\" id=" + std::to_string(kSheetResource) + "]\n";
    for (std::size_t r = 0; r < regions.size(); ++r) {
        int k = regions[r];
        out += "\n[sub_resource type=\"AtlasTexture\" id=" + std::to_string(r + 1) + "]\natlas = ExtResource( " +
               std::to_string(kSheetResource) + " )\nregion = Rect2( " + std::to_string(g.x_of(k % g.columns)) + ", " +
               std::to_string(g.y_of(k / g.columns)) + ", " + std::to_string(g.cell()) + ", " +
               std::to_string(g.cell()) + " )\n";
    }
    out += "\n[resource]\nanimations = [ ";
    for (std::size_t t = 0; t < tags.size(); ++t) {
        std::vector<int> played = played_frames(tags[t]);
        out += t == 0 ? "{\n" : ", {\n";
        out += "\"frames\": [ ";
        for (std::size_t i = 0; i < played.size(); ++i)
            out += (i == 0 ? "SubResource( " : ", SubResource( ") + std::to_string(region_of[played[i]]) + " )";
        double ms = frame_duration(m, static_cast<std::size_t>(tags[t].from));
        out += " ],\n\"loop\": true,\n\"name\": " + json_string(tags[t].name) +
               ",\n\"speed\": " + godot_float(kMsASecond / ms) + "\n}";
    }
    return out + " ]\n";
}

}  // namespace host::convert
