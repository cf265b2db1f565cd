// Finding the changed rectangle of the display, a row of screen memory at a time.
#include "host/display/display_changes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace host {

using namespace platform;

namespace {

// Bytes of screen memory in one row of what is shown: a line of graphics
// pixels, which is as long as a row of text cells (character and attribute).
constexpr int kRowBytes = kGraphicsLineBytes;
static_assert(kRowBytes == 2 * kTextColumns);

// The chunks that hold any of the bytes [from, from + n), n > 0.
constexpr uint64_t chunks_of(std::size_t from, std::size_t n) {
    const std::size_t first = from / kScreenChunkBytes, last = (from + n - 1) / kScreenChunkBytes;
    return (uint64_t{2} << last) - (uint64_t{1} << first);
}

// The chunks each row of memory shown lies in, for `rows` rows whose bytes
// start where `offset` says.
template <std::size_t rows, class Offset>
constexpr std::array<uint64_t, rows> row_chunks(Offset offset) {
    std::array<uint64_t, rows> chunks{};
    for (std::size_t row = 0; row < rows; ++row)
        chunks[row] = chunks_of(static_cast<std::size_t>(offset(static_cast<int>(row))), kRowBytes);
    return chunks;
}
constexpr auto kGraphicsRowChunks = row_chunks<kGraphicsHeight>([](int row) { return pixel_offset(0, row); });
constexpr auto kTextRowChunks = row_chunks<kTextRows>([](int row) { return kRowBytes * row; });

struct Layout {
    int rows;                // rows of screen memory shown
    int pixels_per_byte;     // across: 2 graphics pixels, or half a text cell of 8
    int pixel_rows;          // down: the pixel rows that one row of memory gives
    const uint64_t* chunks;  // the chunks of each row
    int offset(int row) const { return rows == kGraphicsHeight ? pixel_offset(0, row) : kRowBytes * row; }
};

constexpr Layout kGraphics{kGraphicsHeight, 2, 1, kGraphicsRowChunks.data()};
constexpr Layout kText{kTextRows, 4, 8, kTextRowChunks.data()};

// The rows of what is shown that may have changed, given what was written.
// Graphics drawing is marked as a box of lines, which are rows themselves
// in the graphics mode; in the text mode the box's bytes count by chunk.
class RowsWritten {
public:
    RowsWritten(const ScreenWrites& w, const Layout& l) : chunks_(w.chunks), layout_(l) {
        if (w.pointer_taken) chunks_ = ~uint64_t{0};  // written through a pointer: anywhere
        LineBox box = w.lines;
        if (box.empty()) return;
        // The drawing's windows may reach past a line's end, writing back
        // what they read there: only the line's own bytes can change.
        box.first_line = std::max(box.first_line, 0);
        box.last_line = std::min(box.last_line, kGraphicsHeight - 1);
        box.first_byte = std::max(box.first_byte, 0);
        box.last_byte = std::min(box.last_byte, kGraphicsLineBytes - 1);
        if (box.empty() || box.first_byte > box.last_byte) return;
        if (&l == &kGraphics) {
            first_line_ = box.first_line;
            last_line_ = box.last_line;
            return;
        }
        const int across = box.last_byte - box.first_byte + 1;
        const auto bytes = static_cast<std::size_t>(across);
        for (int y = box.first_line; y <= box.last_line; ++y)
            chunks_ |=
                chunks_of(kLineStart[static_cast<std::size_t>(y)] + static_cast<std::size_t>(box.first_byte), bytes);
    }
    // The rows to look at, first to last: with chunks written, every row
    // that passes through one; else only the box's.
    int first() const { return chunks_ != 0 ? 0 : first_line_; }
    int last() const { return chunks_ != 0 ? layout_.rows - 1 : std::min(last_line_, layout_.rows - 1); }
    bool maybe(int row) const {
        return (row >= first_line_ && row <= last_line_) ||
               (chunks_ & layout_.chunks[static_cast<std::size_t>(row)]) != 0;
    }

private:
    uint64_t chunks_;
    const Layout& layout_;
    int first_line_ = 1, last_line_ = 0;  // graphics lines of the box: none
};

// The first and the last byte in which two rows that differ differ, a word
// at a time: on a little-endian machine a word's first byte is its lowest.
static_assert(std::endian::native == std::endian::little);
static_assert(kRowBytes % sizeof(uint64_t) == 0);

uint64_t word_at(const uint8_t* p, int at) {
    uint64_t w;
    std::memcpy(&w, p + at, sizeof w);
    return w;
}

int first_difference(const uint8_t* a, const uint8_t* b) {
    for (int at = 0;; at += static_cast<int>(sizeof(uint64_t)))
        if (const uint64_t x = word_at(a, at) ^ word_at(b, at)) return at + std::countr_zero(x) / 8;
}

int last_difference(const uint8_t* a, const uint8_t* b) {
    for (int at = kRowBytes - static_cast<int>(sizeof(uint64_t));; at -= static_cast<int>(sizeof(uint64_t)))
        if (const uint64_t x = word_at(a, at) ^ word_at(b, at))
            return at + static_cast<int>(sizeof(uint64_t)) - 1 - std::countl_zero(x) / 8;
}

}  // namespace

Area DisplayChanges::take() {
    const DisplayState& d = display();
    const uint8_t* now = screen_memory();
    const Layout& l = d.mode == VideoMode::Graphics320x200 ? kGraphics : kText;
    bool all = !seen_ || d.mode != mode_ || d.palette != palette_;
    const RowsWritten written(written_.take(), l);
    int first_row = l.rows, last_row = -1, first_byte = kRowBytes, last_byte = -1;
    for (int row = written.first(), last = written.last(); row <= last && !all; ++row) {
        if (!written.maybe(row)) continue;
        const uint8_t* a = now + l.offset(row);
        const uint8_t* b = memory_.data() + l.offset(row);
        if (std::memcmp(a, b, kRowBytes) == 0) continue;
        const int lo = first_difference(a, b), hi = last_difference(a, b);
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
