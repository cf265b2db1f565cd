// The header every picture block starts with: two little-endian words, the
// width and the number of rows, then the rows top to bottom, two pixels a
// byte with the left one in the high nibble, each row starting on a byte.
// The driver's GET and PUT count the width in pixels; a packed picture
// counts it in bits, four per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr std::size_t kPictureHeaderBytes = 4;

struct PictureHeader {
    unsigned across = 0;  // pixels, or bits for a packed picture
    unsigned rows = 0;
};

inline PictureHeader read_picture_header(const uint8_t* block) {
    return {static_cast<unsigned>(block[0] | block[1] << 8), static_cast<unsigned>(block[2] | block[3] << 8)};
}

inline void write_picture_header(uint8_t* block, unsigned across, unsigned rows) {
    block[0] = static_cast<uint8_t>(across & 0xFF);
    block[1] = static_cast<uint8_t>(across >> 8 & 0xFF);
    block[2] = static_cast<uint8_t>(rows & 0xFF);
    block[3] = static_cast<uint8_t>(rows >> 8 & 0xFF);
}

// Bytes of one row of `pixels` pixels.
constexpr std::size_t picture_row_bytes(std::size_t pixels) { return (pixels + 1) / 2; }

// Bytes of one row of a packed picture `bits` wide.
constexpr std::size_t packed_row_bytes(std::size_t bits) { return (bits + 7) / 8; }

// Bytes of a whole block of `rows` rows of `pixels` pixels, header included.
constexpr std::size_t picture_block_bytes(std::size_t pixels, std::size_t rows) {
    return kPictureHeaderBytes + rows * picture_row_bytes(pixels);
}

}  // namespace platform
