// The sheet's map in the packers' two layouts and Mosaiko's, written by hand
// as the Mosaiko map always was and read through nlohmann's JSON parser.
#include "host/convert/sheet_map.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "host/convert/options.h"

namespace host::convert {
namespace {

// Objects keep the order of their keys, so that faults are met in the file's order.
using json = nlohmann::ordered_json;

// layout_named compares these names exactly, upper and lower case apart.
struct LayoutName {
    const char* name;
    MapLayout layout;
};
constexpr LayoutName kLayouts[] = {
    {"hash", MapLayout::Hash},
    {"array", MapLayout::Array},
    {"aseprite", MapLayout::Aseprite},
    {"mosaiko", MapLayout::Mosaiko},
};

// One table for both ways: parse_frame_tag takes these words from the command line and
// direction_name writes them into the map, so a new direction needs an entry here to be read or
// written.
struct DirectionName {
    const char* name;
    TagDirection direction;
};
constexpr DirectionName kDirections[] = {
    {"forward", TagDirection::Forward},
    {"reverse", TagDirection::Reverse},
    {"pingpong", TagDirection::Pingpong},
};

// A slice's colour in Aseprite's maps; Aseprite gives new slices this blue.
constexpr const char* kSliceColour = "#0000ffff";
// A sixteenth in ten-thousandths: n / 16 has at most four decimal places.
constexpr int kTenThousandthsASixteenth = 10000 / kSpriteSide;

// The image format the packers' maps name: our sheets are indexed PNGs.
constexpr const char* kImageFormat = "I8";
constexpr const char* kApp = "mosaiko";
// Larger than any sheet the PNG reader takes, so that a number past it is
// refused before it can overflow a sum.
constexpr int kMostCoordinate = 1 << 24;

std::string rect(int x, int y, int w, int h) {
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) +
           ", \"h\": " + std::to_string(h) + "}";
}

std::string size(int w, int h) { return "{\"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}"; }

// n / 16 as a decimal number, exactly.
std::string sixteenths(int n) {
    // Whole-number arithmetic throughout, so nothing is rounded: 5 gives 5 x 625 = 3125 and
    // "0.3125", 8 gives 5000 and "0.5", 16 gives "1".
    std::string out = std::to_string(n / kSpriteSide);
    int rest = n % kSpriteSide * kTenThousandthsASixteenth;
    if (rest == 0) return out;
    std::string digits = std::to_string(rest);
    // The zeros in front are part of the value: a remainder of 1 gives 625, which must read
    // "0.0625" and not "0.625".
    digits.insert(0, 4 - digits.size(), '0');
    return out + "." + digits.substr(0, digits.find_last_not_of('0') + 1);
}

// The pivot as a fraction of the frame, under the names TexturePacker and PixiJS give it.
std::string pivot_fields(const Pivot& p) {
    // The text brings its own leading comma, so frame_fields can append it whether or not there is
    // a pivot.
    if (!p.given) return "";
    std::string point = "{\"x\": " + sixteenths(p.x) + ", \"y\": " + sixteenths(p.y) + "}";
    return ", \"pivot\": " + point + ", \"anchor\": " + point;
}

// One frame's fields after its name: every cell is a whole sprite, untrimmed.
std::string frame_fields(const SheetMap& m, std::size_t k) {
    const SheetGrid& g = m.grid;
    // The rectangle is the cell alone; an extruded ring lies outside it, since x_of and y_of
    // already step over the margin.
    int x = g.x_of(static_cast<int>(k) % g.columns), y = g.y_of(static_cast<int>(k) / g.columns), side = g.cell();
    return "\"frame\": " + rect(x, y, side, side) +
           ", \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": " + rect(0, 0, side, side) +
           ", \"sourceSize\": " + size(side, side) + ", \"duration\": " + std::to_string(frame_duration(m, k)) +
           pivot_fields(m.pivot);
}

// Aseprite names a frame by its number in the sheet when told to, and
// Phaser and HaxeFlixel find a tag's frames by those numbers.
std::string frame_name(MapLayout layout, const SheetMap& m, std::size_t k) {
    // These numbers are also what name_by_slices looks for when it reads such a map back and
    // restores the sprites' names.
    return layout == MapLayout::Aseprite ? std::to_string(k) : m.names[k];
}

// In the hash the names are the keys, so they must differ from one another for each frame to be
// found; unique_names makes them so. The array and Aseprite layouts carry the name as "filename"
// instead.
std::string frames(MapLayout layout, const SheetMap& m) {
    bool hash = layout == MapLayout::Hash;
    std::string out = hash ? "{" : "[";
    for (std::size_t k = 0; k < m.names.size(); ++k) {
        out += k == 0 ? "\n" : ",\n";
        std::string name = json_string(frame_name(layout, m, k));
        if (hash) out += "    " + name + ": {" + frame_fields(m, k) + "}";
        else out += "    {\"filename\": " + name + ", " + frame_fields(m, k) + "}";
    }
    return out + (m.names.empty() ? "" : "\n  ") + (hash ? "}" : "]");
}

// Each sprite's name as an Aseprite slice over the whole of its frame, the
// pivot (in the frame's pixels) with it.
std::string name_slices(const SheetMap& m) {
    std::string out = "[";
    int side = m.grid.cell();
    // A slice's pivot is in pixels of the enlarged frame, unlike the fraction that pivot_fields
    // writes: a pivot at 8 on a sheet of scale 3 becomes 24 here and 0.5 there.
    std::string pivot = m.pivot.given ? ", \"pivot\": {\"x\": " + std::to_string(m.pivot.x * m.grid.scale) +
                                            ", \"y\": " + std::to_string(m.pivot.y * m.grid.scale) + "}"
                                      : "";
    // One key, for frame k, with bounds from (0, 0) over the whole cell: name_by_slices accepts
    // exactly this form, so a change here must be made there too.
    for (std::size_t k = 0; k < m.names.size(); ++k)
        out += std::string(k == 0 ? "\n      " : ",\n      ") + "{\"name\": " + json_string(m.names[k]) +
               ", \"color\": \"" + kSliceColour + "\", \"keys\": [{\"frame\": " + std::to_string(k) +
               ", \"bounds\": " + rect(0, 0, side, side) + pivot + "}]}";
    return out + (m.names.empty() ? "]" : "\n    ]");
}

// The tags twice: as the packers' frameTags in the meta, and in the hash as
// the frame names of each run, which PixiJS plays as animations (it knows an
// array's frames by number only).
std::string animations(const SheetMap& m) {
    std::string out = "{";
    for (std::size_t t = 0; t < m.tags.size(); ++t) {
        out += t == 0 ? "\n    " : ",\n    ";
        out += json_string(m.tags[t].name) + ": [";
        // The run is written out in playing order, so a frame played twice is named twice. The
        // frame numbers index `names` unchecked: a tag must end below the number of sprites, which
        // parse_frame_tag does not know.
        std::vector<int> played = played_frames(m.tags[t]);
        for (std::size_t i = 0; i < played.size(); ++i) {
            if (i != 0) out += ", ";
            out += json_string(m.names[static_cast<std::size_t>(played[i])]);
        }
        out += "]";
    }
    return out + "\n  }";
}

// Only the ends and the direction are written, and the program that reads the map works out the
// order of play; animations spells that order out.
std::string frame_tags(const SheetMap& m) {
    std::string out = "[";
    for (std::size_t t = 0; t < m.tags.size(); ++t)
        out += std::string(t == 0 ? "\n      " : ",\n      ") + "{\"name\": " + json_string(m.tags[t].name) +
               ", \"from\": " + std::to_string(m.tags[t].from) + ", \"to\": " + std::to_string(m.tags[t].to) +
               ", \"direction\": \"" + direction_name(m.tags[t].direction) + "\"}";
    return out + (m.tags.empty() ? "]" : "\n    ]");
}

std::string meta(MapLayout layout, const SheetMap& m) {
    // The size is that of the whole sheet, with gaps and margin, and the scale is written as a
    // string in quotes, not as a number.
    std::string out = "{\n    \"app\": \"" + std::string(kApp) +
                      "\",\n    \"version\": " + json_string(MOSAIKO_VERSION) +
                      ",\n    \"image\": " + json_string(m.image) + ",\n    \"format\": \"" + kImageFormat +
                      "\",\n    \"size\": " + size(m.grid.width(), m.grid.height()) + ",\n    \"scale\": \"" +
                      std::to_string(m.grid.scale) + "\"";
    // An Aseprite map has the "frameTags" key even without tags, then with an empty array; the
    // other layouts leave the key out.
    if (!m.tags.empty() || layout == MapLayout::Aseprite) out += ",\n    \"frameTags\": " + frame_tags(m);
    if (layout == MapLayout::Aseprite) out += ",\n    \"slices\": " + name_slices(m);
    return out + "\n  }";
}

// Reading: each field checked, and the first fault named.
class MapReader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader; read_sheet_map
    // makes one reader for a single document.
    explicit MapReader(std::string& why) : why_(why) {}

    bool read(const json& doc, std::vector<MapCell>& out) {
        if (!doc.is_object()) return fault("not a sheet map: the JSON is not an object");
        // The keys decide the layout, and "cells" is looked for first: a document that has both is
        // read by its cells and its frames are ignored.
        if (doc.contains("cells")) return read_cells(doc.at("cells"), out);
        if (!doc.contains("frames")) return fault("not a sheet map: it has neither \"frames\" nor \"cells\"");
        const json& frames = doc.at("frames");
        if (frames.is_object()) {
            // The key is the frame's name here, so no "filename" is asked for and no slices are
            // consulted.
            for (const auto& [name, frame] : frames.items())
                if (!read_frame(name, frame, out)) return false;
            return true;
        }
        if (!frames.is_array()) return fault("not a sheet map: \"frames\" is neither an object nor an array");
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const json& f = frames[k];
            std::string name;
            if (!f.is_object() || !text(f, "filename", name))
                return fault("frame " + std::to_string(k) + ": no \"filename\"");
            if (!read_frame(name, f, out)) return false;
        }
        // Has to wait until all frames are read, because a slice refers to a frame by its index in
        // `out`.
        name_by_slices(doc, out);
        return true;
    }

private:
    // Aseprite's frames are named by number; a slice over the whole of one
    // frame, keyed to that frame alone, gives it its sprite's name.
    static void name_by_slices(const json& doc, std::vector<MapCell>& cells) {
        // Slices are optional extra knowledge, so whatever is absent or of another shape is passed
        // over without a fault, and the frames keep the names they had.
        auto meta = doc.find("meta");
        if (meta == doc.end() || !meta->is_object()) return;
        auto slices = meta->find("slices");
        if (slices == meta->end() || !slices->is_array()) return;
        for (const json& slice : *slices) {
            std::string name;
            if (!slice.is_object() || !text(slice, "name", name) || !slice.contains("keys") ||
                !slice.at("keys").is_array() || slice.at("keys").size() != 1)
                continue;
            const json& key = slice.at("keys")[0];
            // A negative number or a fraction is not an unsigned one, so the conversion to an
            // index below cannot change the value.
            if (!key.is_object() || !key.contains("frame") || !key.at("frame").is_number_unsigned()) continue;
            std::size_t k = key.at("frame").get<std::size_t>();
            // Renames a frame only while it bears its own number as its name: frame 3 must be
            // called "3". A frame with a real file name keeps it, and once a slice has given a new
            // name, later slices for that frame find no match.
            if (k >= cells.size() || cells[k].name != std::to_string(k)) continue;
            MapCell& c = cells[k];
            // Missing bounds become null, which equals no rectangle. The comparison is with the
            // source size, so for a trimmed frame the slice must cover the untrimmed sprite.
            if (key.value("bounds", json()) != json({{"x", 0}, {"y", 0}, {"w", c.source_w}, {"h", c.source_h}}))
                continue;
            c.name = name;
        }
    }

    // Returns false so that a check can record its reason and leave in one statement; callers pass
    // the false on at once, which keeps the first fault from being overwritten.
    bool fault(const std::string& why) {
        why_ = why;
        return false;
    }

    // Gives no reason of its own: read and read_cells turn a false into a fault, while
    // name_by_slices just skips the slice.
    static bool text(const json& o, const char* key, std::string& out) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    }

    // A whole number from 0 to kMostCoordinate.
    bool number(const json& o, const char* key, int& out, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) return fault(where + ": no \"" + key + "\"");
        // The type is tested before the value is taken, and the range before it is narrowed to
        // int. 16.0 is refused, being stored as a floating-point number; an unsigned value too
        // large for long long comes out negative and is refused as well.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > kMostCoordinate)
            return fault(where + ": \"" + key + "\" is not a whole number from 0 to " +
                         std::to_string(kMostCoordinate));
        out = static_cast<int>(it->get<long long>());
        return true;
    }

    // A flag that is absent or not a boolean counts as false, so maps that leave out "rotated" and
    // "trimmed" are read as plain frames.
    static bool flag(const json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_boolean() && it->get<bool>();
    }

    // Either the object is there or the fault is recorded, so after a true result the caller may
    // use at() on the key.
    bool object(const json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        return (it != o.end() && it->is_object()) || fault(where + ": no \"" + key + "\" object");
    }

    bool read_frame(const std::string& name, const json& f, std::vector<MapCell>& out) {
        // Quoted as JSON, so that control characters and broken UTF-8 in a map's name do not reach
        // the message raw.
        std::string where = "frame " + json_string(name);
        if (!f.is_object() || !object(f, "frame", where)) return false;
        MapCell c;
        c.name = name;
        const json& r = f.at("frame");
        if (!number(r, "x", c.x, where) || !number(r, "y", c.y, where) || !number(r, "w", c.w, where) ||
            !number(r, "h", c.h, where))
            return false;
        // mapped_sprite copies rectangles upright, so a turned frame would come out as a wrong
        // picture; it ends the reading instead.
        if (flag(f, "rotated")) return fault(where + ": rotated frames cannot be sliced");
        // Without trimming the frame is the whole sprite, and any "sourceSize" in the map is not
        // looked at.
        c.source_w = c.w;
        c.source_h = c.h;
        if (flag(f, "trimmed")) {
            if (!object(f, "spriteSourceSize", where) || !object(f, "sourceSize", where)) return false;
            const json &at = f.at("spriteSourceSize"), &source = f.at("sourceSize");
            // A trimmed frame might be 10 x 12 pixels at offset (3, 2) of a 16 x 16 sprite. Only
            // the offset is taken from "spriteSourceSize"; the width and height remain those of
            // "frame".
            if (!number(at, "x", c.offset_x, where) || !number(at, "y", c.offset_y, where) ||
                !number(source, "w", c.source_w, where) || !number(source, "h", c.source_h, where))
                return false;
        }
        out.push_back(c);
        return true;
    }

    bool read_cells(const json& cells, std::vector<MapCell>& out) {
        if (!cells.is_array()) return fault("not a sheet map: \"cells\" is not an array");
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const json& e = cells[k];
            std::string where = "cell " + std::to_string(k);
            MapCell c;
            // Faults give the cell's position and not its name, as the name may be the very thing
            // that is missing.
            if (!e.is_object() || !text(e, "name", c.name)) return fault(where + ": no \"name\"");
            if (!number(e, "x", c.x, where) || !number(e, "y", c.y, where) || !number(e, "w", c.w, where) ||
                !number(e, "h", c.h, where))
                return false;
            // These cells have no trimming, so the source size is the cell's own, which is what
            // mapped_sprite compares with the sprite's side.
            c.source_w = c.w;
            c.source_h = c.h;
            out.push_back(c);
        }
        return true;
    }

    std::string& why_;
};

}  // namespace

bool layout_named(std::string_view name, MapLayout& out) {
    for (const LayoutName& l : kLayouts) {
        if (name != l.name) continue;
        out = l.layout;
        return true;
    }
    // No match leaves `out` as it was.
    return false;
}

const char* direction_name(TagDirection d) {
    for (const DirectionName& n : kDirections)
        if (n.direction == d) return n.name;
    return "";
}

// Both ends count. Frames 2 to 5 give 2 3 4 5 forward, 5 4 3 2 in reverse and 2 3 4 5 4 3 as
// pingpong: the way back leaves out both ends, so that neither is shown twice running when the
// animation loops. A tag of one frame gives that frame once in any direction.
std::vector<int> played_frames(const FrameTag& t) {
    std::vector<int> out;
    for (int k = t.from; k <= t.to; ++k) out.push_back(k);
    if (t.direction == TagDirection::Reverse) return {out.rbegin(), out.rend()};
    if (t.direction == TagDirection::Pingpong)
        for (int k = t.to - 1; k > t.from; --k) out.push_back(k);
    return out;
}

bool parse_pivot(std::string_view text, Pivot& out, std::string& why) {
    std::size_t comma = text.find(',');
    Pivot p;
    p.given = true;
    // 16 is allowed though the last pixel is 15, because the pivot is a point and may lie on the
    // far edge, where sixteenths makes it 1. The comma is tested first, since the parts on either
    // side of it exist only when it does.
    if (comma == std::string_view::npos || !parse_option_number(text.substr(0, comma), p.x) ||
        !parse_option_number(text.substr(comma + 1), p.y) || p.x > kSpriteSide || p.y > kSpriteSide)
        return why = "--pivot is X,Y in pixels of the 16 x 16 picture, each from 0 to 16, not " + std::string(text),
               false;
    // Assigned after all the checks, so a refused text leaves the caller's pivot unchanged.
    out = p;
    return true;
}

int frame_duration(const SheetMap& map, std::size_t k) {
    // A list of durations shorter than the sheet is no error: the frames past its end take the
    // common frame_ms.
    return k < map.durations.size() ? map.durations[k] : map.frame_ms;
}

bool parse_frame_tag(std::string_view text, FrameTag& out, std::string& why) {
    FrameTag t;
    std::string_view whole = text;
    // Only a last part that is one of the direction words is cut off. "a:b:0-3:reverse" loses
    // ":reverse" and is then split at its last remaining colon into the name "a:b" and the frames
    // "0-3".
    std::size_t last = text.rfind(':');
    for (const DirectionName& d : kDirections) {
        if (last == std::string_view::npos || text.substr(last + 1) != d.name) continue;
        t.direction = d.direction;
        text = text.substr(0, last);
        break;
    }
    std::size_t colon = text.rfind(':');
    // The dash is looked for after the colon, so a name may contain dashes: "walk-left:0-3" works.
    // Without a colon, npos is passed on as the dash, and one test below covers both.
    std::size_t dash = colon == std::string_view::npos ? colon : text.find('-', colon);
    // A colon at the very start would mean an empty name. An unknown direction ends here too: in
    // "run:0-3:back" the part after the last colon is "back", which has no dash.
    if (colon == 0 || dash == std::string_view::npos ||
        !parse_option_number(text.substr(colon + 1, dash - colon - 1), t.from) ||
        !parse_option_number(text.substr(dash + 1), t.to))
        return why = "--tag is NAME:FROM-TO[:forward|reverse|pingpong] with frames counted from 0, not " +
                     std::string(whole),
               false;
    // Equal ends are accepted as a tag of one frame. The order matters to played_frames, whose
    // loop would yield nothing for a range that runs backwards.
    if (t.from > t.to) return why = "--tag " + std::string(whole) + ": the first frame comes after the last", false;
    t.name = std::string(text.substr(0, colon));
    out = t;
    return true;
}

std::vector<std::string> unique_names(const std::vector<std::string>& names) {
    // All given names are reserved from the start, so that a made-up name cannot take one that
    // comes later: "a", "a", "a_2" become "a", "a_3", "a_2".
    std::set<std::string> taken(names.begin(), names.end());
    std::set<std::string> used;
    std::map<std::string, int> next;
    std::vector<std::string> out;
    for (const std::string& n : names) {
        std::string name = n;
        if (used.count(name) != 0) {
            // Each repeated name has its own counter, which starts at 2 and goes on from where it
            // stopped, so many copies of one name do not try the low numbers again.
            int& k = next.try_emplace(n, 2).first->second;
            do name = n + "_" + std::to_string(k++);
            while (taken.count(name) != 0 || used.count(name) != 0);
        }
        used.insert(name);
        out.push_back(name);
    }
    return out;
}

std::string sheet_map_json(MapLayout layout, const SheetMap& m) {
    // This layout holds the image, the names and the cells only; tags, durations and the pivot are
    // not written to it.
    if (layout == MapLayout::Mosaiko) return sheet_json(m.image, m.names, m.grid);
    std::string out = "{\n  \"frames\": " + frames(layout, m) + ",\n";
    if (!m.tags.empty() && layout == MapLayout::Hash) out += "  \"animations\": " + animations(m) + ",\n";
    return out + "  \"meta\": " + meta(layout, m) + "\n}\n";
}

bool read_sheet_map(const std::vector<uint8_t>& bytes, std::vector<MapCell>& out, std::string& why) {
    json doc;
    // Only parsing is guarded: MapReader tests the type of a value before taking it, and so relies
    // on no exception for a map of the wrong shape.
    try {
        doc = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();  // "[json.exception.parse_error.101] parse error at line 1, ..."
        // Cuts the library's bracketed error id off the front of the message, or keeps the whole
        // message should the words not be found.
        std::size_t at = what.find("parse error");
        why = "not JSON: " + (at == std::string::npos ? what : what.substr(at));
        return false;
    }
    // Collected aside, so that a map with a fault in a later frame leaves `out` untouched and not
    // half filled.
    std::vector<MapCell> cells;
    if (!MapReader(why).read(doc, cells)) return false;
    out = std::move(cells);
    return true;
}

bool mapped_sprite(const Picture& sheet, const MapCell& c, int scale, uint8_t fill, Sprite& out, std::string& why) {
    int side = kSpriteSide * scale;
    auto sizes = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
    // The sprite must be exactly 16 x scale on a side before trimming: 48 x 48 at scale 3. Nothing
    // is resized to fit.
    if (c.source_w != side || c.source_h != side)
        return why = "a sprite of " + sizes(c.source_w, c.source_h) + ", not " + sizes(side, side) +
                     (scale > 1 ? " at --scale " + std::to_string(scale) : ""),
               false;
    // This check keeps the writes into `whole` inside it, and the next keeps the reads inside the
    // sheet; both must come before the copy, as Picture::at checks no bounds. At scale 2 an offset
    // of 20 with a width of 14 reaches 34, past the side of 32.
    if (c.offset_x + c.w > side || c.offset_y + c.h > side)
        return why = "its " + sizes(c.w, c.h) + " frame at (" + std::to_string(c.offset_x) + ", " +
                     std::to_string(c.offset_y) + ") lies outside its sprite",
               false;
    if (c.x + c.w > sheet.width || c.y + c.h > sheet.height)
        return why = "the rectangle " + sizes(c.w, c.h) + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                     ") lies outside the " + sizes(sheet.width, sheet.height) + " sheet",
               false;
    // The trimmed-off border takes the colour `fill`. If the trim cuts through a scale x scale
    // block, frame and fill meet inside it, and cell_sprite refuses the block unless their colours
    // agree.
    Picture whole(side, side, fill);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) whole.at(c.offset_x + x, c.offset_y + y) = sheet.at(c.x + x, c.y + y);
    // A grid of one cell without gap or margin puts cell (0, 0) at the picture's origin, so
    // cell_sprite can do the reduction. The block it names in a fault is therefore counted from
    // the sprite's corner, not the sheet's.
    SheetGrid one;
    one.scale = scale;
    return cell_sprite(whole, one, 0, 0, out, why);
}

bool usable_file_name(const std::string& name) {
    // The name has to be a single path component: a slash would lead into another folder, "." and
    // ".." are folders themselves, and a zero byte would end the path early where it is handed
    // over as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace host::convert
