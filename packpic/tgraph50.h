// Packed pictures: a screen rectangle copied into a caller's block and drawn
// back, straight on screen memory (320 x 200, 16 colours, two pixels a byte).
//
// Block layout: bytes 0-1 BITWIDTH (row length in bits, little-endian; a
// captured picture stores 4 * width), bytes 2-3 ROWCOUNT, then ROWCOUNT rows
// of ceil(BITWIDTH / 8) bytes each, top row first. Every row starts on a byte
// boundary with its leftmost pixel in the high nibble, whatever the parity of
// the screen column it came from. For an odd width the low nibble of a row's
// last byte is padding: GETPIC leaves there the nibble that follows the
// rectangle in screen memory, PUTPIC never draws it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace packpic {

// Copies the rectangle (X1, Y1)-(X2, Y2), corners included, into BUFFER and
// writes exactly 4 + rows * ceil(width / 2) bytes. Refuses (returns false,
// touches nothing) unless 0 <= X1 <= X2 <= 319, 0 <= Y1 <= Y2 <= 199 and the
// picture fits in SIZE bytes.
bool GETPIC(uint8_t* BUFFER, std::size_t SIZE, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);

// Whether the picture whose header starts BUFFER lies wholly inside the SIZE
// bytes of the block and, drawn with its upper-left pixel at (X, Y), wholly on
// the screen. A loader asks this before it lets a file's bytes be drawn.
bool picture_fits(const uint8_t* BUFFER, std::size_t SIZE, int16_t X, int16_t Y);

// Draws the picture in BUFFER with its upper-left pixel at (X, Y): each row
// replaces exactly BITWIDTH bits of the screen line, nothing else. Leaves the
// block as it was. Refuses (returns false, draws nothing) unless picture_fits.
bool PUTPIC(const uint8_t* BUFFER, std::size_t SIZE, int16_t X, int16_t Y);

}  // namespace packpic
