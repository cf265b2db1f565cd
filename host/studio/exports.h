// The picture and the shelf's sequence written out as the converter writes
// them: a PNG at a scale, a sprite sheet with its JSON map, an animated GIF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/picture.h"

namespace host::studio {

constexpr int kMinExportScale = 1, kMaxExportScale = 16;

// `transparent`: a colour number, or convert::kNoTransparent; `colours`: the
// colours the file shows the colour numbers in (the studio's file_colours),
// as `mosaiko convert --palette` writes them. False with the reason when the
// PNG cannot be made.
bool export_png(const convert::Sprite& picture, int scale, int transparent, std::vector<uint8_t>& png, std::string& why,
                const convert::Palette& colours = convert::machine_palette());

// The shelf's sequence as `mosaiko convert --sheet SHEET --data MAP` writes
// it from the same files with --scale, --transparent and --fps: a sheet of
// up to sixteen columns and its map (hash layout), each cell named by its
// file's stem. `fps` below 1 frame a second keeps its own frame time.
struct SequenceExport {
    int scale = 1;
    int transparent = -1;  // a colour number, or convert::kNoTransparent
    double fps = 10;
    convert::Palette colours = convert::machine_palette();  // as for export_png
};
bool export_sheet(const std::vector<convert::Sprite>& frames, const std::vector<std::string>& names,
                  const std::string& image_name, const SequenceExport& how, std::vector<uint8_t>& png,
                  std::string& json, std::string& why);

// The same frames as `mosaiko convert --gif`: looping for ever, each frame
// starting at the hundredth of a second nearest to its time at that speed.
bool export_gif(const std::vector<convert::Sprite>& frames, const SequenceExport& how, std::vector<uint8_t>& gif,
                std::string& why);

// How long a frame lasts at `fps` frames a second, in milliseconds, as the
// converter's --fps makes it.
int frame_ms_at(double fps);

// "SHIP.GRA" gives "SHIP.png", and so does "sub\SHIP.GRA" (the export goes
// into the disk folder); a picture of no name gives "picture.png".
std::string export_name(const std::string& picture_name, const std::string& suffix = ".png");

}  // namespace host::studio
