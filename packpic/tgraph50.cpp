// Packed-picture capture and restore, straight on screen memory.
#include "packpic/tgraph50.h"

#include <cstring>

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/picture_block.h"

namespace packpic {
namespace {

using platform::kGraphicsHeight;
using platform::kGraphicsWidth;

using platform::kPictureHeaderBytes;
using platform::packed_row_bytes;

// From a line to the next one down: one bank on, or from the last bank back
// to the first bank's next line.
constexpr auto kBankBytes = static_cast<std::size_t>(platform::kGraphicsBankBytes);
constexpr std::size_t kPastLastBank = kBankBytes * platform::kGraphicsBanks;
constexpr std::size_t kBackToFirstBank = kPastLastBank - platform::kGraphicsLineBytes;

constexpr std::size_t byte_of(int x, int y) { return static_cast<std::size_t>(platform::pixel_offset(x, y)); }

// A capture starting at an odd column reads one byte past the rectangle. When
// the rectangle ends at x = 319 that byte lies past the end of the line; we
// read it anyway as the next byte in memory (the start of the line four below,
// or the unused tail of the bank after the last line of a bank), so that the
// padding is always "the nibble that follows the rectangle in screen memory".
// The last byte of the last line is far from the end of screen memory, so the
// read never leaves it.
static_assert(byte_of(kGraphicsWidth - 1, kGraphicsHeight - 1) + 1 < platform::kScreenBytes);

constexpr std::size_t next_line(std::size_t at) {
    at += kBankBytes;
    if (at >= kPastLastBank) at -= kBackToFirstBank;
    return at;
}

void merge(uint8_t& screen, unsigned bits, uint8_t mask) {
    screen = static_cast<uint8_t>((screen & ~mask) | (bits & mask));
}

void copy_rows_even(uint8_t* out, std::size_t row_len, unsigned rows, std::size_t at) {
    const uint8_t* screen = platform::screen_memory();
    for (unsigned r = 0; r < rows; ++r, out += row_len, at = next_line(at)) std::memcpy(out, screen + at, row_len);
}

// Each block byte takes the low nibble of one screen byte and the high nibble
// of the next, so a row reads one screen byte more than it writes.
void copy_rows_odd(uint8_t* out, std::size_t row_len, unsigned rows, std::size_t at) {
    const uint8_t* screen = platform::screen_memory();
    for (unsigned r = 0; r < rows; ++r, out += row_len, at = next_line(at)) {
        const uint8_t* line = screen + at;
        unsigned carry = static_cast<unsigned>(line[0] << 4);
        for (std::size_t k = 0; k < row_len; ++k) {
            unsigned next = line[k + 1];
            out[k] = static_cast<uint8_t>((carry | next >> 4) & 0xFF);
            carry = next << 4;
        }
    }
}

// What a draw needs, worked out once per call.
struct Draw {
    const uint8_t* row;
    std::size_t row_len;  // bytes per row in the block
    std::size_t span;     // screen bytes touched per line
    unsigned rows;
    uint8_t left, right;  // bits of the first and last screen byte the row owns
    std::size_t at;       // screen byte of the upper-left pixel
};

void draw_rows_even(const Draw& d) {
    uint8_t* screen = platform::screen_memory();
    const uint8_t* row = d.row;
    std::size_t at = d.at;
    for (unsigned r = 0; r < d.rows; ++r, row += d.row_len, at = next_line(at)) {
        uint8_t* line = screen + at;
        std::memcpy(line, row, d.span - 1);
        merge(line[d.span - 1], row[d.span - 1], d.right);
    }
}

// The row lands four bits to the right. When the row's bits end in the low
// nibble of its last byte the shifted row spills into one more screen byte,
// which then takes nothing from the block but that carried nibble.
void draw_rows_odd(const Draw& d) {
    uint8_t* screen = platform::screen_memory();
    const bool last_takes_row_byte = d.span == d.row_len;
    const uint8_t only = static_cast<uint8_t>(d.left & d.right);
    const uint8_t* row = d.row;
    std::size_t at = d.at;
    for (unsigned r = 0; r < d.rows; ++r, row += d.row_len, at = next_line(at)) {
        uint8_t* line = screen + at;
        if (d.span == 1) {
            merge(line[0], row[0] >> 4, only);
            continue;
        }
        merge(line[0], row[0] >> 4, d.left);
        unsigned carry = static_cast<unsigned>(row[0] << 4);
        std::size_t k = 1;
        for (; k + 1 < d.span; ++k) {
            unsigned next = row[k];
            line[k] = static_cast<uint8_t>((carry | next >> 4) & 0xFF);
            carry = next << 4;
        }
        unsigned tail = last_takes_row_byte ? row[k] >> 4 : 0;
        merge(line[k], carry | tail, d.right);
    }
}

}  // namespace

bool GETPIC(uint8_t* BUFFER, std::size_t SIZE, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
    if (BUFFER == nullptr) return false;
    if (X1 < 0 || X1 > X2 || X2 >= kGraphicsWidth) return false;
    if (Y1 < 0 || Y1 > Y2 || Y2 >= kGraphicsHeight) return false;
    const unsigned rows = static_cast<unsigned>(Y2 - Y1 + 1);
    const unsigned bits = 4u * static_cast<unsigned>(X2 - X1 + 1);
    const std::size_t row_len = packed_row_bytes(bits);
    if (kPictureHeaderBytes + rows * row_len > SIZE) return false;

    platform::write_picture_header(BUFFER, bits, rows);
    const std::size_t at = byte_of(X1, Y1);
    if (X1 % 2 == 0) copy_rows_even(BUFFER + kPictureHeaderBytes, row_len, rows, at);
    else copy_rows_odd(BUFFER + kPictureHeaderBytes, row_len, rows, at);
    return true;
}

bool picture_fits(const uint8_t* BUFFER, std::size_t SIZE, int16_t X, int16_t Y) {
    if (BUFFER == nullptr || SIZE < kPictureHeaderBytes) return false;
    const auto [bits, rows] = platform::read_picture_header(BUFFER);
    if (bits == 0 || rows == 0) return false;
    if (kPictureHeaderBytes + static_cast<std::size_t>(rows) * packed_row_bytes(bits) > SIZE) return false;
    const long pixels = (static_cast<long>(bits) + 3) / 4;
    return X >= 0 && Y >= 0 && X + pixels <= kGraphicsWidth && Y + static_cast<long>(rows) <= kGraphicsHeight;
}

bool PUTPIC(const uint8_t* BUFFER, std::size_t SIZE, int16_t X, int16_t Y) {
    if (!picture_fits(BUFFER, SIZE, X, Y)) return false;
    const auto [bits, rows] = platform::read_picture_header(BUFFER);
    const unsigned shift = (X % 2 == 0) ? 0 : 4;
    const std::size_t span = packed_row_bytes(bits + shift);
    Draw d{};
    d.row = BUFFER + kPictureHeaderBytes;
    d.row_len = packed_row_bytes(bits);
    d.span = span;
    d.rows = rows;
    d.left = static_cast<uint8_t>(0xFF >> shift);
    d.right = static_cast<uint8_t>((0xFFu << (8 * span - bits - shift)) & 0xFF);
    d.at = byte_of(X, Y);
    if (shift == 0) draw_rows_even(d);
    else draw_rows_odd(d);
    return true;
}

}  // namespace packpic
