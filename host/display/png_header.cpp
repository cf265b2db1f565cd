// A PNG's header read from its first bytes, and the limits on a picture's
// size checked against it, the same for both readers: a file of a few
// kilobytes may declare a picture of gigabytes, and no reader is given it.
#include <cstring>

#include "host/display/png_reader.h"

namespace host {
namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the IHDR chunk, always first: its length (13) and
// type, then the width, the height, the bit depth and the colour type.
constexpr std::size_t kIhdrTypeAt = sizeof kSignature + 4;
constexpr std::size_t kWidthAt = kIhdrTypeAt + 4;
constexpr std::size_t kHeightAt = kWidthAt + 4;
constexpr std::size_t kBitDepthAt = kHeightAt + 4;
constexpr std::size_t kColourTypeAt = kBitDepthAt + 1;

uint32_t big_endian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

bool read_png_header(const std::vector<uint8_t>& bytes, PngHeader& out, std::string& why) {
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        why = "not a PNG";
        return false;
    }
    if (bytes.size() <= kColourTypeAt || std::memcmp(&bytes[kIhdrTypeAt], "IHDR", 4) != 0) {
        why = "cannot read the PNG: it does not start with its header";
        return false;
    }
    out.width = big_endian(&bytes[kWidthAt]);
    out.height = big_endian(&bytes[kHeightAt]);
    out.bit_depth = bytes[kBitDepthAt];
    out.colour_type = bytes[kColourTypeAt];
    return true;
}

bool png_header_allowed(const std::vector<uint8_t>& bytes, const PngPixelReading& how, std::string& why) {
    PngHeader h;
    if (!read_png_header(bytes, h, why)) return false;
    if (h.width == 0 || h.height == 0) {
        why = "cannot read the PNG: its header gives a size of " + std::to_string(h.width) + " x " +
              std::to_string(h.height);
        return false;
    }
    std::string size = std::to_string(h.width) + " x " + std::to_string(h.height);
    auto most_side = static_cast<std::size_t>(kPngMostSide);
    if (h.width > most_side || h.height > most_side)
        why = "cannot read the PNG: " + size + "; a side is at most " + std::to_string(kPngMostSide) + " pixels";
    else if (h.width * h.height > how.max_pixels)
        why = "cannot read the PNG: " + size + " is more than the " + std::to_string(how.max_pixels) +
              " pixels a picture may have";
    else return true;
    return false;
}

}  // namespace host
