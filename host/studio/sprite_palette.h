// The sprite palette: the 16 colours a game shows its sprites in, kept by the
// studio beside the PC's own palette and never given to the PC. Colour number
// k is entry k. It is read from a palette file of the disk by the converter's
// own readers, remembered for each disk folder in a small file of the folder
// (so that it travels with the sprites), and used for everything the studio
// shows of the sprites and for the files it writes and reads; none chosen,
// the studio shows and writes the PC's colours as before.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/palette.h"
#include "host/studio/failure.h"
#include "platform/display.h"

namespace host::studio {

// The file of a disk folder that remembers its sprite palette: the name of
// the palette file, on one line.
constexpr const char* kSpritePaletteMemory = "mosaiko-palette.txt";

struct SpritePalette {
    std::string name;  // the palette file of the disk it came from; empty when none is chosen
    convert::Palette colours{};
    bool chosen() const { return !name.empty(); }
};

bool same_colours(const platform::Colours& a, const platform::Colours& b);

// Whether a file of this name may hold a palette: .gpl, .pal, .hex or .png.
bool is_palette_name(std::string_view name);

// A palette file's bytes as the sprite palette named `name`, read as
// `mosaiko convert --palette` reads the file; refused, with the number of
// colours when there are not 16, and `out` left as it was.
Outcome read_sprite_palette(std::string_view name, const std::vector<uint8_t>& bytes, SpritePalette& out);

// The palette files of the folder a sprite palette can be chosen from, by
// name: every .gpl, .pal and .hex file, and each PNG that reads as 16
// colour cells.
std::vector<std::string> palette_files(const std::filesystem::path& folder);

// Choosing the folder's sprite palette: the palette file `name` of the
// folder, or none when `name` is empty. The choice is remembered in the
// folder; on a refusal nothing changes, neither the palette nor the memory.
struct SpritePaletteChoice {
    SpritePalette palette;
    std::string said;
    Outcome refusal;
};
SpritePaletteChoice choose_sprite_palette(const std::filesystem::path& folder, std::string_view name);

// The sprite palette the folder remembers, read again from its file; none
// when it remembers none, or with `why` set when the file it names no
// longer reads as one.
SpritePalette remembered_sprite_palette(const std::filesystem::path& folder, std::string& why);

// The 16 colours the studio shows sprites in: the sprite palette when one is
// chosen, else the colours the PC's palette registers show now. Every view
// of the sprites (the shelf, the previews, the history, a colour bar) takes
// its colours from here.
platform::Colours sprite_colours(const SpritePalette& palette, const platform::PaletteRegisters& registers);

// The colours the studio writes its PNG, sheet and GIF exports in and
// matches a PNG's colours against when one comes in: the sprite palette when
// one is chosen, else the machine's (as `mosaiko convert` without
// --palette).
convert::Palette file_colours(const SpritePalette& palette);

// Colour numbers as RGBA pixels, opaque, in `colours`.
void rgba_of(const uint8_t* numbers, std::size_t count, const platform::Colours& colours, std::vector<uint8_t>& out);

}  // namespace host::studio
