// PNG reading where libpng is not to be had (the web build): stb's reader.
// stb gives every PNG as colours, never as palette indexes; a palette PNG
// that is to be read by its indexes is read with its palette entries
// replaced by colours that are their own indexes (red k for entry k), which
// stb then hands back. stb checks no chunk checksums, so the changed PLTE
// chunk needs none.
#include "host/display/png_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace host {
namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkHeadBytes = 8;        // length, type
constexpr std::size_t kChunkTailBytes = 4;        // checksum
constexpr std::size_t kColourTypeAt = 8 + 8 + 9;  // in IHDR: width, height, bit depth, then the colour type
constexpr uint8_t kPaletteColourType = 3;
constexpr int kMostEntries = platform::kColourCount;
constexpr int kRgba = 4;

uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Where the PLTE chunk's entries start and how many there are, when the PNG
// is a palette PNG; 0 otherwise.
std::size_t find_palette(const std::vector<uint8_t>& bytes, int& entries) {
    if (bytes.size() <= kColourTypeAt || bytes[kColourTypeAt] != kPaletteColourType) return 0;
    std::size_t at = kSignatureBytes;
    while (bytes.size() - at >= kChunkHeadBytes) {
        std::size_t length = big_endian(&bytes[at]);
        if (bytes.size() - at - kChunkHeadBytes < length) return 0;
        if (std::memcmp(&bytes[at + 4], "PLTE", 4) == 0) {
            entries = static_cast<int>(length / 3);
            return at + kChunkHeadBytes;
        }
        if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0) return 0;
        at += kChunkHeadBytes + length + kChunkTailBytes;
        if (at > bytes.size()) return 0;
    }
    return 0;
}

bool keeps_indexes(const uint8_t* plte, int entries, const PngPixelReading& how) {
    if (entries > kMostEntries) return false;
    if (how.by_index) return true;
    platform::Rgb colours[kMostEntries];
    for (int k = 0; k < entries; ++k) colours[k] = {plte[3 * k], plte[3 * k + 1], plte[3 * k + 2]};
    return how.colour_numbers != nullptr && entries_are_colour_numbers(colours, entries, *how.colour_numbers);
}

struct Freer {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

bool read_png_pixels(const std::vector<uint8_t>& bytes, const PngPixelReading& how, PngPixels& out, std::string& why) {
    if (!png_header_allowed(bytes, how, why)) return false;
    int width = 0, height = 0, channels = 0;
    auto length = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        why = std::string("cannot read the PNG: ") + stbi_failure_reason();
        return false;
    }
    out.width = static_cast<std::size_t>(width);
    out.height = static_cast<std::size_t>(height);
    int entries = 0;
    std::size_t plte = find_palette(bytes, entries);
    out.indexed = plte != 0 && keeps_indexes(&bytes[plte], entries, how);
    std::vector<uint8_t> own;
    const std::vector<uint8_t>* input = &bytes;
    if (out.indexed) {
        own = bytes;
        for (int k = 0; k < entries; ++k) {
            own[plte + 3 * k] = static_cast<uint8_t>(k);
            own[plte + 3 * k + 1] = own[plte + 3 * k + 2] = 0;
        }
        input = &own;
    }
    std::unique_ptr<stbi_uc, Freer> rgba(
        stbi_load_from_memory(input->data(), length, &width, &height, &channels, kRgba));
    if (!rgba) {
        why = std::string("cannot read the PNG: ") + stbi_failure_reason();
        return false;
    }
    std::size_t count = out.width * out.height;
    if (out.indexed) {
        out.pixels.resize(count);
        for (std::size_t i = 0; i < count; ++i) out.pixels[i] = rgba.get()[kRgba * i];
    } else {
        out.pixels.assign(rgba.get(), rgba.get() + count * kRgba);
    }
    return true;
}

}  // namespace host
