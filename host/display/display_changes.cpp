// Finding the changed rectangle of the display, a row of screen memory at a time.
#include "host/display/display_changes.h"

#include <algorithm>
#include <cstring>

namespace host {

using namespace platform;

namespace {

// Bytes of screen memory in one row of what is shown: a line of graphics
// pixels, which is as long as a row of text cells (character and attribute).
constexpr int kRowBytes = kGraphicsLineBytes;
static_assert(kRowBytes == 2 * kTextColumns);

struct Layout {
    int rows;             // rows of screen memory shown
    int pixels_per_byte;  // across: 2 graphics pixels, or half a text cell of 8
    int pixel_rows;       // down: the pixel rows that one row of memory gives
    int offset(int row) const { return rows == kGraphicsHeight ? pixel_offset(0, row) : kRowBytes * row; }
};

constexpr Layout kGraphics{kGraphicsHeight, 2, 1};
constexpr Layout kText{kTextRows, 4, 8};

}  // namespace

Area DisplayChanges::take() {
    const DisplayState& d = display();
    const uint8_t* now = screen_memory();
    const Layout& l = d.mode == VideoMode::Graphics320x200 ? kGraphics : kText;
    bool all = !seen_ || d.mode != mode_ || d.palette != palette_;
    int first_row = l.rows, last_row = -1, first_byte = kRowBytes, last_byte = -1;
    for (int row = 0; row < l.rows && !all; ++row) {
        const uint8_t* a = now + l.offset(row);
        const uint8_t* b = memory_.data() + l.offset(row);
        if (std::memcmp(a, b, kRowBytes) == 0) continue;
        int lo = 0, hi = kRowBytes - 1;
        while (a[lo] == b[lo]) ++lo;
        while (a[hi] == b[hi]) --hi;
        first_row = std::min(first_row, row);
        last_row = row;
        first_byte = std::min(first_byte, lo);
        last_byte = std::max(last_byte, hi);
    }
    seen_ = true;
    mode_ = d.mode;
    palette_ = d.palette;
    if (all) {
        std::memcpy(memory_.data(), now, kScreenBytes);
        return {0, 0, kRowBytes * l.pixels_per_byte, l.rows * l.pixel_rows};
    }
    if (last_row < 0) return {};
    for (int row = first_row; row <= last_row; ++row)
        std::memcpy(memory_.data() + l.offset(row), now + l.offset(row), kRowBytes);
    // A text cell is two bytes: widen to whole cells.
    if (&l == &kText) {
        first_byte &= ~1;
        last_byte |= 1;
    }
    return {first_byte * l.pixels_per_byte, first_row * l.pixel_rows, (last_byte - first_byte + 1) * l.pixels_per_byte,
            (last_row - first_row + 1) * l.pixel_rows};
}

}  // namespace host
