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
using PictureCells = int16_t[17][17];

// The preview's colour numbers, column by column.
void read_preview(PictureCells pic);

// .ASC: one record of a word-array file, low byte first, and back.
void asc_record(int16_t v, uint8_t record[2]);
int16_t asc_value(const uint8_t record[2]);
// Paints the picture into the preview and the grid, column by column, each
// value handed to the driver as read.
void paint_picture(const PictureCells pic);

// .INC: the text of the constant list under the name `name` into `out` (of `cap`
// bytes); gives its length, 0 when it does not fit.
constexpr std::size_t inc_text_bytes(std::size_t name_length) { return 7 + name_length + 5 + 256 * 3 + 2; }
std::size_t inc_text(std::string_view name, const PictureCells pic, char* out, std::size_t cap);

// The I/O result number of a header that describes no picture the load can
// draw: reported as "Bad Format".
constexpr int16_t kBadFormat = platform::dos::kInvalidNumber;

// What a load made of the bytes it read: drawn into the preview (both 0),
// refused for `gap` missing bytes, or refused with the I/O result number `io`.
struct LoadResult {
    int gap = 0;
    int16_t io = 0;
};

// .GRA: the preview packed into BUFFERT50; and the first `got` bytes of a
// block the size of BUFFERT50 read from a file, checked, taken into
// BUFFERT50 and drawn into the preview.
void capture_gra();
LoadResult draw_gra(const uint8_t* incoming, uint16_t got);

// .GFX: the preview captured into BUFFER by the driver; and a buffer of which
// `got` bytes came from a file, drawn into the preview when its header
// describes a picture that lies within the buffer.
void capture_gfx();
LoadResult draw_gfx(uint16_t got);

}  // namespace files
