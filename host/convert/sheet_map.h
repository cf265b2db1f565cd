// A sheet's map, the JSON beside the PNG that names each cell and gives its
// rectangle: written in the two layouts that sprite packers write and game
// engines load (frames keyed by name, or an array of frames with their file
// names), in the layout Aseprite writes (an array of frames named by their
// number, the sprites' names kept as named slices), or in Mosaiko's own;
// and read back in any of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/options.h"
#include "host/convert/sheet.h"

namespace host::convert {

enum class MapLayout { Hash, Array, Aseprite, Mosaiko };

// hash, array, aseprite or mosaiko; false for any other name.
bool layout_named(std::string_view name, MapLayout& out);

// NAME:FROM-TO[:forward|reverse|pingpong], frames counted from 0; false with the reason.
bool parse_frame_tag(std::string_view text, FrameTag& out, std::string& why);

// forward, reverse or pingpong, as Aseprite writes a tag's direction.
const char* direction_name(TagDirection d);

// The tag's frames in the order they play through one loop: a ping-pong
// goes up and back down without showing either end twice.
std::vector<int> played_frames(const FrameTag& t);

// X,Y, each from 0 to 16; false with the reason.
bool parse_pivot(std::string_view text, Pivot& out, std::string& why);

// The names as given, the second of two equal ones and those after it
// followed by _2, _3, ..., so that no two cells share a name.
std::vector<std::string> unique_names(const std::vector<std::string>& names);

struct SheetMap {
    std::string image;               // the sheet's file name, as the map refers to it
    std::vector<std::string> names;  // one a cell, in the order the cells are laid out
    SheetGrid grid;
    int frame_ms = kDefaultFrameMs;
    std::vector<FrameTag> tags;  // each within names
    Pivot pivot;
    // Each frame's time in ms by its place; a frame past them lasts frame_ms.
    std::vector<int> durations{};
};

// How long frame k of the map is shown, in milliseconds.
int frame_duration(const SheetMap& map, std::size_t k);

std::string sheet_map_json(MapLayout layout, const SheetMap& map);

// A cell a map describes: the rectangle of the sheet it takes, and where that
// lies in the sprite it came from (a trimmed frame is smaller than its sprite).
struct MapCell {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int source_w = 0, source_h = 0;
    int offset_x = 0, offset_y = 0;
};

// Reads a map of any of the three layouts, telling them by their contents;
// false with the reason, naming the frame.
bool read_sheet_map(const std::vector<uint8_t>& bytes, std::vector<MapCell>& out, std::string& why);

// The sprite of a mapped cell: its rectangle cut from the sheet, placed in
// the sprite where it lies, the rest of the sprite in colour `fill`. False
// with the reason when the cell is no sprite at this scale or lies outside.
bool mapped_sprite(const Picture& sheet, const MapCell& c, int scale, uint8_t fill, Sprite& out, std::string& why);

// Whether a cell's name can be a file's name in the output folder: not
// empty, no folder in it, not "." or "..".
bool usable_file_name(const std::string& name);

}  // namespace host::convert
