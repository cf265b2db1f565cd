// The sheet as a Tiled tileset (.tsx): tiles of the cell's size with the
// gap as spacing, the sheet as its image, and each tile's name as a property,
// so that a level editor takes the sprites as tiles by name.
#pragma once

#include <string>
#include <vector>

#include "host/convert/sheet.h"

namespace host::convert {

// name: the tileset's name; image: the sheet's path from the tileset's folder;
// names: the tiles' names, in the order of the cells. The tile count is
// that of the whole grid, as Tiled counts the tiles of an image.
std::string tileset_tsx(const std::string& name, const std::string& image, const std::vector<std::string>& names,
                        const SheetGrid& g);

// The text as XML attribute content: markup characters, tabs and line ends
// escaped (an attribute would read them back as spaces), bytes that
// are not UTF-8 and characters XML cannot hold replaced by U+FFFD.
std::string xml_text(const std::string& text);

}  // namespace host::convert
