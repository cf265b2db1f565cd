// All inputs in one source file a game includes once: the palette in use as
// RGB bytes, every sprite in one array, their indexes by name, and a guard
// against a second inclusion; in C, and in assembler for NASM.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/convert/palette.h"
#include "host/convert/picture.h"

namespace host::convert {

struct SpriteBundle {
    std::string name;  // the file's base name, made into every identifier's prefix
    std::vector<Sprite> sprites;
    std::vector<std::string> names;  // one per sprite
    Palette palette{};
    bool packed = false;
};

// NAME_palette[16][3], NAME_sprites[N][16][16] (or [N][16][8]), enum NAME_sprite.
std::string c_header(const SpriteBundle& b);
// NAME_palette:, NAME_sprites:, and NAME_... equ lines.
std::string asm_bundle(const SpriteBundle& b);

}  // namespace host::convert
