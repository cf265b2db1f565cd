// Writing the Tiled tileset.
#include "host/convert/tileset.h"

#include <set>

namespace host::convert {
namespace {

// The oldest Tiled whose tileset format this is.
constexpr const char* kTsxVersion = "1.8";
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// `c` is a single byte, so only ASCII characters can have an entry in the table.
struct Escape {
    char c;
    const char* as;
};
// The markup characters, and the white space that an attribute's value
// would otherwise read back as spaces.
constexpr Escape kEscapes[] = {{'&', "&amp;"},   {'<', "&lt;"},  {'>', "&gt;"},   {'"', "&quot;"},
                               {'\'', "&apos;"}, {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"}};

// The space comes first so that calls can be chained straight after an element's name. A number
// needs no escaping.
std::string attribute(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

}  // namespace

// Walks the text one UTF-8 character at a time, with a length of 0 meaning a byte that starts no
// valid character. "a<" followed by byte 1 becomes "a&lt;" and one replacement character.
std::string xml_text(const std::string& text) {
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        std::size_t n = utf8_length(text, k);
        bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // Only one byte is skipped, so reading picks up again at the next valid character after a
        // bad byte.
        if (n == 0 || control) {
            out += kReplacement;
            ++k;
            continue;
        }
        const char* as = nullptr;
        // Characters of several bytes are never looked up, but copied whole.
        for (const Escape& e : kEscapes)
            if (n == 1 && text[k] == e.c) as = e.as;
        if (as != nullptr) out += as;
        else out.append(text, k, n);
        k += n;
    }
    return out;
}

std::vector<TileAnimation> tile_animations(const SheetMap& map) {
    std::vector<TileAnimation> out;
    std::set<int> animated;
    for (const FrameTag& t : map.tags) {
        // insert tells whether the tile is new: for tags starting at 0, 4 and 0, the third is
        // skipped.
        if (!animated.insert(t.from).second) continue;
        TileAnimation a;
        a.tile = t.from;
        // Frame numbers serve directly as tile ids, as both follow the order of the cells.
        for (int k : played_frames(t)) a.frames.push_back({k, frame_duration(map, static_cast<std::size_t>(k))});
        out.push_back(a);
    }
    return out;
}

// The count comes from the grid and the tile elements from the names: a grid of 3 by 2 with five
// names has a tilecount of 6 and tiles 0 to 4.
std::string tileset_tsx(const std::string& name, const std::string& image, const std::vector<std::string>& names,
                        const SheetGrid& g, const std::vector<TileAnimation>& animations) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"" + std::string(kTsxVersion) +
                      "\" name=\"" + xml_text(name) + "\"" + attribute("tilewidth", g.cell()) +
                      attribute("tileheight", g.cell()) + attribute("spacing", g.gap) + attribute("margin", g.extrude) +
                      attribute("tilecount", g.columns * g.rows) + attribute("columns", g.columns) +
                      ">\n <image source=\"" + xml_text(image) + "\"" + attribute("width", g.width()) +
                      attribute("height", g.height()) + "/>\n";
    for (std::size_t k = 0; k < names.size(); ++k) {
        out += " <tile id=\"" + std::to_string(k) + "\">\n  <properties>\n   <property name=\"name\" value=\"" +
               xml_text(names[k]) + "\"/>\n  </properties>\n";
        // An animation is written only inside its tile's element, so one for a tile without a name
        // is left out.
        for (const TileAnimation& a : animations) {
            if (a.tile != static_cast<int>(k)) continue;
            out += "  <animation>\n";
            for (const TileAnimation::Frame& f : a.frames)
                out += "   <frame" + attribute("tileid", f.tile) + attribute("duration", f.ms) + "/>\n";
            out += "  </animation>\n";
        }
        out += " </tile>\n";
    }
    return out + "</tileset>\n";
}

}  // namespace host::convert
