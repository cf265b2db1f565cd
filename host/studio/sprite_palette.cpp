// Reading, choosing and remembering the sprite palette of a disk folder.
#include "host/studio/sprite_palette.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/convert/formats.h"
#include "host/convert/output_file.h"
#include "host/studio/picture_files.h"

namespace host::studio {

namespace fs = std::filesystem;

namespace {

// The memory holds one name, far shorter than this.
constexpr std::size_t kMostMemoryBytes = 4096;

// The size is checked after the read, so exactly `most` bytes pass and one more is refused. On a
// refusal `bytes` may already be filled, so callers use it only after true.
bool read_file(const fs::path& path, std::size_t most, std::vector<uint8_t>& bytes, std::string& why) {
    if (!convert::read_whole(path.string(), most, bytes, why)) return false;
    if (bytes.size() <= most) return true;
    why = "too large: more than " + std::to_string(most) + " bytes";
    return false;
}

// The palette file `name` of the folder, read as a sprite palette; a name
// that leads into another folder is no file of this one.
Outcome read_from(const fs::path& folder, const std::string& name, SpritePalette& out) {
    // The name can come from a caller or from the memory file, so both are checked here.
    // "sub/a.gpl" is refused for its slash; ".." holds none and needs its own test.
    if (name.find_first_of("/\\") != std::string::npos || name == "..")
        return failed(Problem::BadName, name + ": not a file of the disk folder");
    std::vector<uint8_t> bytes;
    std::string why;
    if (!read_file(folder / name, convert::kMostPaletteBytes, bytes, why))
        return failed(Problem::Unreadable, name + ": " + why);
    // An Outcome that tests true is a refusal and an empty one is success, which is how callers
    // test it.
    return read_sprite_palette(name, bytes, out);
}

// The name the memory file gives, without blanks or line ends around it.
std::string remembered_name(const fs::path& folder) {
    std::vector<uint8_t> bytes;
    std::string why;
    // A memory file that is absent, unreadable or too large counts as no choice, and the reason is
    // dropped.
    if (!read_file(folder / kSpritePaletteMemory, kMostMemoryBytes, bytes, why)) return {};
    std::string text(bytes.begin(), bytes.end());
    text = text.substr(0, text.find_first_of("\r\n"));
    // For " a.gpl" and a tab, first is 1 and last is 5, so five characters remain. A line of
    // blanks leaves first at npos, which is tested before last is used.
    std::size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
}

// The memory is written beside itself and renamed into place, so it is
// whole or not there; with the C library's files, which the page has too.
Outcome remember(const fs::path& folder, const std::string& name) {
    const fs::path memory = folder / kSpritePaletteMemory;
    const auto refused = [](const std::string& what) {
        return failed(Problem::WriteFailed, std::string(kSpritePaletteMemory) + ": " + what);
    };
    std::error_code ec;
    if (name.empty()) {
        // Removing a file that is not there sets no error, so choosing none twice succeeds.
        fs::remove(memory, ec);
        return ec ? refused(ec.message()) : Outcome{};
    }
    const std::string line = name + "\n", temp = memory.string() + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return refused(std::strerror(errno));
    bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // The close comes first so that it happens even after a short write, and because buffered
    // bytes may fail only then. The rename runs only when both went well, so a failed write leaves
    // the old memory in place.
    if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), memory.string().c_str()) != 0) {
        // The reason is copied before the cleanup, which may change errno.
        std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        return refused(why);
    }
    return {};
}

}  // namespace

bool same_colours(const platform::Colours& a, const platform::Colours& b) {
    // Colours are compared number by number: the same 16 colours in another order are a different
    // palette.
    return std::equal(a.begin(), a.end(), b.begin(), [](const platform::Rgb& x, const platform::Rgb& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    });
}

bool is_palette_name(std::string_view name) {
    convert::Format f = convert::format_of_path(name);
    return convert::info(f).palette || f == convert::Format::Png;
}

Outcome read_sprite_palette(std::string_view name, const std::vector<uint8_t>& bytes, SpritePalette& out) {
    const std::string n(name);
    if (!is_palette_name(n)) return failed(Problem::WrongKind, n + ": a palette file is .gpl, .pal, .hex or .png");
    // Bytes can also arrive here without passing through read_file, so the limit is tested again.
    if (bytes.size() > convert::kMostPaletteBytes)
        return failed(Problem::TooLarge, n + ": too large for a palette file");
    // Parsed into a local, so a parse that fails halfway cannot touch `out`.
    convert::Palette colours{};
    std::string why;
    if (!convert::parse_palette(convert::palette_format_of_path(n), bytes, colours, why))
        return failed(Problem::Unreadable, n + ": " + why);
    out.name = n;
    out.colours = colours;
    return {};
}

std::vector<std::string> palette_files(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error on the way ends the list
    // with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code kind;
        if (!is_palette_name(name) || !it->is_regular_file(kind)) continue;
        // A PNG is a palette only when it reads as one: most are sprites.
        SpritePalette read;
        // Other palette files are listed by name alone, so one of them may still be refused when
        // chosen.
        if (convert::format_of_path(name) == convert::Format::Png && read_from(folder, name, read)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return name_less(a, b); });
    return names;
}

SpritePaletteChoice choose_sprite_palette(const fs::path& folder, std::string_view name) {
    SpritePaletteChoice choice;
    const std::string n(name);
    if (!n.empty()) {
        // Read before it is remembered, so a file that is refused leaves the memory as it was.
        if (Outcome why = read_from(folder, n, choice.palette)) {
            choice.refusal = why;
            choice.palette = {};
            return choice;
        }
    }
    // An empty name comes straight here and removes the memory file.
    if (Outcome why = remember(folder, n)) {
        choice.refusal = why;
        choice.palette = {};
        return choice;
    }
    choice.said = n.empty() ? "Sprite palette: none (the PC's own colours)." : "Sprite palette: " + n + ".";
    return choice;
}

SpritePalette remembered_sprite_palette(const fs::path& folder, std::string& why) {
    why.clear();
    SpritePalette palette;
    std::string name = remembered_name(folder);
    if (name.empty()) return palette;
    // An empty palette with `why` empty means none was remembered; with `why` set, the remembered
    // file was refused.
    if (Outcome failure = read_from(folder, name, palette)) {
        why = "the sprite palette " + failure->text;
        return {};
    }
    return palette;
}

platform::Colours sprite_colours(const SpritePalette& palette, const platform::PaletteRegisters& registers) {
    if (palette.chosen()) return palette.colours;
    platform::Colours shown{};
    // Only a register's low four bits pick the colour: 0x14 shows colour 4.
    for (int k = 0; k < platform::kColourCount; ++k) shown[k] = platform::kRgbiColours[registers[k] & 15];
    return shown;
}

convert::Palette file_colours(const SpritePalette& palette) {
    // The registers play no part here, so exported files do not vary with what the display shows.
    return palette.chosen() ? palette.colours : convert::machine_palette();
}

void rgba_of(const uint8_t* numbers, std::size_t count, const platform::Colours& colours, std::vector<uint8_t>& out) {
    out.resize(4 * count);
    for (std::size_t k = 0; k < count; ++k) {
        // The mask keeps the index within 0 to 15, so a number of 17 takes colour 1. Pixel 3 fills
        // bytes 12 to 15 of `out`.
        const platform::Rgb& c = colours[numbers[k] & 15];
        out[4 * k] = c.r;
        out[4 * k + 1] = c.g;
        out[4 * k + 2] = c.b;
        out[4 * k + 3] = 0xFF;
    }
}

}  // namespace host::studio
