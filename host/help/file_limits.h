// The largest file the studio reads or takes in, the same on the desktop and
// on the page: no picture the editor or the converter reads comes near it
// (a .GRA or .GFX is 140 bytes, an .ASC 512, a sprite's PNG at scale 16 a
// few kilobytes).
#pragma once

#include <cstddef>

namespace host::help {

constexpr std::size_t kMaxPictureFileBytes = std::size_t{1} << 20;

}  // namespace host::help
