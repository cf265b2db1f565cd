// The sheet as a Tiled tileset (.tsx): tiles of the cell's size with the
// gap as spacing and the extruded edge as margin, the sheet as its image,
// each tile's name as a property, so that a level editor takes the sprites
// as tiles by name, and each tag as an animation of its first tile.
#pragma once

#include <string>
#include <vector>

#include "host/convert/sheet.h"
#include "host/convert/sheet_map.h"

namespace host::convert {

// A tile that Tiled animates: the tiles it shows in turn, each for its time.
struct TileAnimation {
    struct Frame {
        int tile = 0, ms = 0;
    };
    int tile = 0;
    std::vector<Frame> frames;
};

// One animation for each tag, on the tag's first tile, in the order the tag
// plays; of two tags that start on one tile, the first given animates it.
std::vector<TileAnimation> tile_animations(const SheetMap& map);

// name: the tileset's name; image: the sheet's path from the tileset's folder;
// names: the tiles' names, in the order of the cells. The tile count is
// that of the whole grid, as Tiled counts the tiles of an image.
std::string tileset_tsx(const std::string& name, const std::string& image, const std::vector<std::string>& names,
                        const SheetGrid& g, const std::vector<TileAnimation>& animations = {});

// The text as XML attribute content: markup characters, tabs and line ends
// escaped (an attribute would read them back as spaces), bytes that
// are not UTF-8 and characters XML cannot hold replaced by U+FFFD.
std::string xml_text(const std::string& text);

}  // namespace host::convert
