// All inputs in one source file a game includes once: the palette in use as
// RGB bytes, every sprite in one array, their indexes by name, and a guard
// against a second inclusion; in C, and in assembler for NASM, GNU as or
// ca65, the tables exported for a C program to link with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/convert/asm_syntax.h"
#include "host/convert/palette.h"
#include "host/convert/picture.h"

namespace host::convert {

struct SpriteBundle {
    std::string name;  // the file's base name, made into every identifier's prefix
    std::vector<Sprite> sprites;
    std::vector<std::string> names;  // one per sprite
    Palette palette{};
    bool packed = false;
    AsmSyntax syntax = AsmSyntax::Nasm;  // of the assembler file
};

// NAME_palette[16][3], NAME_sprites[N][16][16] (or [N][16][8]), enum NAME_sprite.
std::string c_header(const SpriteBundle& b);
// The exported labels NAME_palette and NAME_sprites in read-only data, and
// the indexes as the assembler's constants NAME_....
std::string asm_bundle(const SpriteBundle& b);

}  // namespace host::convert
