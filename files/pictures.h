// What each file command makes of the picture and of a file's bytes, apart
// from prompting and file handling, so that every reader and writer of these
// formats goes through the same steps on the same screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/ioresult.h"

namespace files {

// The picture as the word-array and include commands hold it: [i][j] for
// grid column i and grid row j, both from 1.
using PICTURE = int16_t[17][17];

// The preview's colour numbers, column by column.
void READPREVIEW(PICTURE PIC);

// .ASC: one record of a word-array file, low byte first, and back.
void ASCRECORD(int16_t V, uint8_t RECORD[2]);
int16_t ASCVALUE(const uint8_t RECORD[2]);
// Paints the picture into the preview and the grid, column by column, each
// value handed to the driver as read.
void PAINTFOTO(const PICTURE PIC);

// .INC: the text of the constant list under the name NAME into OUT (of CAP
// bytes); gives its length, 0 when it does not fit.
constexpr std::size_t INCTEXTBYTES(std::size_t NAMELEN) { return 7 + NAMELEN + 5 + 256 * 3 + 2; }
std::size_t INCTEXT(std::string_view NAME, const PICTURE PIC, char* OUT, std::size_t CAP);

// The I/O result number of a header that describes no picture the load can
// draw: reported as "Bad Format".
constexpr int16_t kBadFormat = platform::dos::kInvalidNumber;

// What a load made of the bytes it read: drawn into the preview (both 0),
// refused for GAP missing bytes, or refused with the I/O result number IO.
struct LOADRESULT {
    int GAP = 0;
    int16_t IO = 0;
};

// .GRA: the preview packed into BUFFERT50; and the first GOT bytes of a
// block the size of BUFFERT50 read from a file, checked, taken into
// BUFFERT50 and drawn into the preview.
void CAPTUREGRA();
LOADRESULT DRAWGRA(const uint8_t* INCOMING, uint16_t GOT);

// .GFX: the preview captured into BUFFER by the driver; and a buffer of which
// GOT bytes came from a file, drawn into the preview when its header
// describes a picture that lies within the buffer.
void CAPTUREGFX();
LOADRESULT DRAWGFX(uint16_t GOT);

}  // namespace files
