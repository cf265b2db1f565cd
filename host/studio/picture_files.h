// The files a studio shelf shows and how each reads: the editor's three
// picture formats through the converter's readers (the editor's own load
// procedures), and PNGs of one sprite, so that what the shelf shows is what
// loading the file would show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/formats.h"
#include "host/convert/palette.h"
#include "host/convert/picture.h"
#include "host/help/file_limits.h"
#include "host/output/typed_name.h"

namespace host::studio {

using convert::Format;
using convert::Sprite;

// .GRA, .GFX, .ASC or .PNG, in any case.
bool is_picture_name(std::string_view name);

// What a file holds as the editor would show it.
struct Reading {
    bool readable = false;
    std::string why;  // the converter's reason when not readable
    Sprite sprite{};
    bool approximated = false;  // a PNG colour not in the palette took the nearest one
};

// From the bytes of a file in format f (Gra, Gfx, Asc or Png). A PNG's
// colours are matched against `colours` (the studio's file_colours: the
// sprite palette when one is chosen), exactly where they can be.
Reading read_picture_bytes(Format f, const std::vector<uint8_t>& bytes,
                           const convert::Palette& colours = convert::machine_palette());
Reading read_picture_file(const std::filesystem::path& path,
                          const convert::Palette& colours = convert::machine_palette());

// Whether the program can be given the name at its prompt: at most 14
// printable characters, none that its file layer reads as a drive or a
// folder. Empty when it can, else why not.
std::string untypable_reason(std::string_view name);

// Case-insensitive comparison, as the disk's names are matched.
bool same_name(std::string_view a, std::string_view b);
bool name_less(std::string_view a, std::string_view b);

}  // namespace host::studio
