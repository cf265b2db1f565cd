// Writing the SpriteFrames resource in the text format of Godot 3.
#include "host/convert/godot_frames.h"

#include <charconv>
#include <map>
#include <vector>

namespace host::convert {
namespace {

// Godot 3's text resource format, and the animation it names when none is given.
constexpr int kResourceFormat = 2;
constexpr const char* kDefaultAnimation = "default";
constexpr int kSheetResource = 1;
constexpr double kMsASecond = 1000.0;

// A float as Godot writes one: the shortest exact digits, with a point.
std::string godot_float(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, ec == std::errc() ? end : buf);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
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
