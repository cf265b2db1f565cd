// Reading a picture file for the shelf. The editor's formats are read on the
// emulated machine itself, which is set aside and put back around the read.
#include "host/studio/picture_files.h"

#include <algorithm>

#include "host/convert/editor_files.h"
#include "host/convert/options.h"
#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"
#include "host/output/ascii.h"
#include "host/studio/machine_aside.h"

namespace host::studio {
namespace {

// The largest PNG of one sprite: the converter's largest scale.
constexpr std::size_t kMostPngSide = std::size_t{convert::kSpriteSide} * convert::kMostScale;

// Whether a PNG's header gives the size of one sprite, judged before a pixel
// is decoded: a file of a few kilobytes may declare a picture of gigabytes.
bool sprite_sized(const std::vector<uint8_t>& bytes, std::string& why) {
    convert::PngHeader h;
    if (!convert::read_png_header(bytes, h, why)) return false;
    std::size_t side = convert::kSpriteSide;
    if (h.width == h.height && h.width % side == 0 && h.width >= side && h.width <= kMostPngSide) return true;
    why = "wrong size: " + std::to_string(h.width) + " x " + std::to_string(h.height) +
          ", a sprite is 16 x 16 or a whole multiple up to " + std::to_string(kMostPngSide) + " x " +
          std::to_string(kMostPngSide);
    return false;
}

// A PNG of one sprite: 16 x 16, or a whole multiple with each block of one
// colour. Colours match as the converter matches them, the nearest taken
// where none is exact.
Reading read_png(const std::vector<uint8_t>& bytes, const convert::Palette& colours) {
    Reading r;
    if (!sprite_sized(bytes, r.why)) return r;
    convert::PngReading how;
    how.max_pixels = kMostPngSide * kMostPngSide;
    how.palette = colours;
    convert::Picture p;
    if (!convert::decode_png(bytes, how, p, r.why)) {
        // Taking the nearest colour changes only how colours match: when the
        // file reads that way, its colours were what stopped it; when not,
        // the first reason stands.
        how.nearest = true;
        std::string nearest_why;
        if (!convert::decode_png(bytes, how, p, nearest_why)) return r;
        r.why.clear();
        r.approximated = true;
    }
    convert::SheetGrid one;
    one.scale = p.width / convert::kSpriteSide;
    r.readable = convert::cell_sprite(p, one, 0, 0, r.sprite, r.why);
    return r;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) { return ascii::same_ignoring_case(a, b); }

bool name_less(std::string_view a, std::string_view b) {
    auto by_letters = [](char x, char y) { return ascii::lower(x) < ascii::lower(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), by_letters)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), by_letters)) return false;
    return a < b;
}

bool is_picture_name(std::string_view name) {
    Format f = convert::format_of_path(name);
    return f == Format::Gra || f == Format::Gfx || f == Format::Asc || f == Format::Png;
}

std::string untypable_reason(std::string_view name) {
    if (name.empty()) return "no name";
    if (name.size() > kTypedNameMax)
        return "the name has " + std::to_string(name.size()) + " characters; the editor takes at most " +
               std::to_string(kTypedNameMax);
    for (char c : name) {
        // A byte above 0x7F is refused whether char is signed or not: it is either negative or
        // over 0x7E.
        if (c < 0x20 || c > 0x7E) return "the name has a character the PC's keyboard cannot type";
        if (c == ':' || c == '\\' || c == '/') return std::string("the editor reads '") + c + "' as part of a path";
    }
    return {};
}

Reading read_picture_bytes(Format f, const std::vector<uint8_t>& bytes, const convert::Palette& colours) {
    if (bytes.size() > help::kMaxPictureFileBytes) {
        Reading r;
        r.why = "too large: " + std::to_string(bytes.size()) + " bytes, no picture file is over " +
                std::to_string(help::kMaxPictureFileBytes);
        return r;
    }
    if (f == Format::Png) return read_png(bytes, colours);
    Reading r;
    with_machine_aside([&] {
        convert::EditorMachine machine;
        r.readable = machine.read(f, bytes, r.sprite, r.why);
    });
    return r;
}

Reading read_picture_file(const std::filesystem::path& path, const convert::Palette& colours) {
    Reading r;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > help::kMaxPictureFileBytes) {
        r.why = "too large: " + std::to_string(size) + " bytes, no picture file is over " +
                std::to_string(help::kMaxPictureFileBytes);
        return r;
    }
    std::vector<uint8_t> bytes;
    if (!convert::read_whole(path.string(), help::kMaxPictureFileBytes, bytes, r.why)) return r;
    if (bytes.size() > help::kMaxPictureFileBytes) {
        r.why = "too large: no picture file is over " + std::to_string(help::kMaxPictureFileBytes) + " bytes";
        return r;
    }
    return read_picture_bytes(convert::format_of_path(path.string()), bytes, colours);
}

}  // namespace host::studio
