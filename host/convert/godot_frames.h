// The sheet's tags as a Godot 3 SpriteFrames resource (.tres, text): the
// sheet as its one external texture, an AtlasTexture region for each frame
// an animation shows, and each tag an animation of those regions at the
// frames' speed, looping. Without tags, every frame in order is the
// animation "default". Godot 3 has no play direction, so a reverse or
// ping-pong tag lists its frames in the order they play.
#pragma once

#include <string>

#include "host/convert/sheet_map.h"

namespace host::convert {

// map.image: the sheet's path from the resource's folder, which Godot
// takes as a path in the project.
std::string godot_sprite_frames(const SheetMap& map);

}  // namespace host::convert
