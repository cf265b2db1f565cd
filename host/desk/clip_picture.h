// A picture from the system clipboard as copied cells: 16 x 16 pixels, or a
// whole multiple of that each way, a cell every block of pixels, each colour
// matched exactly to a colour the display shows (a fully transparent pixel is
// colour 0), as the converter reads a PNG.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display.h"

namespace host {

// The cells as clip text (desk/tool_cells.h: one hexadecimal digit per
// cell, one line per row); nullopt with the reason for a picture of another size or
// with a colour the display does not show.
std::optional<std::string> clip_text_of_picture(const uint8_t* rgba, int width, int height,
                                                const platform::Colours& colours, std::string& why);

}  // namespace host
