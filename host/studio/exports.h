// The picture and the shelf's sequence written out as the converter writes
// them: a PNG at a scale, and a sprite sheet with its JSON map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/picture.h"

namespace host::studio {

constexpr int kMinExportScale = 1, kMaxExportScale = 16;

// `transparent`: a colour number, or convert::kNoTransparent. False with the
// reason when the PNG cannot be made.
bool export_png(const convert::Sprite& picture, int scale, int transparent, std::vector<uint8_t>& png,
                std::string& why);

// The frames left to right on one row, each named as the sheet's map names
// its cells.
bool export_sheet(const std::vector<convert::Sprite>& frames, const std::vector<std::string>& names,
                  const std::string& image_name, int scale, std::vector<uint8_t>& png, std::string& json,
                  std::string& why);

// "SHIP.GRA" gives "SHIP.png"; a picture of no name gives "picture.png".
std::string export_name(const std::string& picture_name, const std::string& suffix = ".png");

}  // namespace host::studio
