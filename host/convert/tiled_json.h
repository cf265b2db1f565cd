// The sheet in Tiled's JSON formats: a tileset (.tsj) with the same tiles,
// names and animations as the .tsx, and a map (.tmj) of one layer that
// places every tile where its cell lies on the sheet, its tileset inside it,
// as engines that refuse a tileset in a file of its own (Phaser) load it.
#pragma once

#include <string>
#include <vector>

#include "host/convert/sheet.h"
#include "host/convert/tileset.h"

namespace host::convert {

struct TiledSheet {
    std::string name;   // the tileset's name
    std::string image;  // the sheet's path from the written file's folder
    const std::vector<std::string>* names = nullptr;
    SheetGrid grid;
    std::vector<TileAnimation> animations;
};

std::string tileset_tsj(const TiledSheet& sheet);
std::string tilemap_tmj(const TiledSheet& sheet);

}  // namespace host::convert
