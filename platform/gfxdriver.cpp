// The driver's operations over screen memory. Colour numbers are cut to their
// low four bits; everything is clipped to the 320 x 200 screen.
//
// GET buffer layout (ours): width in pixels (word, low byte first), height in
// pixels (word), then the rows top to bottom, each ceil(width / 2) bytes, two
// pixels per byte with the left one in the high nibble. A 16 x 16 picture takes
// 4 + 128 = 132 bytes.
//
// PUT ways: 1 OR, 2 replace, 3 XOR, 4 AND, 5 replace with the inverse (15 - c).
#include "platform/gfxdriver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/display.h"
#include "platform/memory.h"
#include "platform/picture_block.h"

namespace platform::gfxdriver {
namespace {

DriverState g_state;

int s16(uint16_t v) { return static_cast<int16_t>(v); }

uint8_t* line_at(int y) { return screen_bytes() + kLineStart[static_cast<std::size_t>(y)]; }

// One pixel's nibble of a line: its byte, the nibble kept beside it and the
// colour moved into place, worked out once for every line it is drawn on.
struct Nibble {
    int byte;
    uint8_t keep, put;
};

Nibble nibble_of(int x, uint8_t colour) {
    if (x & 1) return {x / 2, 0xF0, colour};
    return {x / 2, 0x0F, static_cast<uint8_t>(colour << 4)};
}

void put_nibble(uint8_t* line, Nibble n) { line[n.byte] = static_cast<uint8_t>((line[n.byte] & n.keep) | n.put); }

// Whole bytes of one value. The runs here are short (a cell's line is four
// bytes), too short to be worth a call: up to eight are two stores that may
// overlap, longer runs eight at a time and then the last eight.
void store_bytes(uint8_t* p, int count, uint8_t value) {
    const uint64_t eight = value * 0x0101010101010101ULL;
    const auto n = static_cast<std::size_t>(count);
    if (count >= 8) {
        for (std::size_t k = 0; k + 8 < n; k += 8) std::memcpy(p + k, &eight, 8);
        std::memcpy(p + n - 8, &eight, 8);
    } else if (count >= 4) {
        std::memcpy(p, &eight, 4);
        std::memcpy(p + n - 4, &eight, 4);
    } else if (count >= 2) {
        std::memcpy(p, &eight, 2);
        std::memcpy(p + n - 2, &eight, 2);
    } else if (count == 1) {
        *p = value;
    }
}

// Pixels x1 to x2 of a line, both on the screen, worked out once for every
// line they are drawn on: a nibble at either end where the span starts or
// stops inside a byte, whole bytes between.
struct Span {
    bool left = false, right = false;
    Nibble left_end{}, right_end{};
    int first = 0, bytes = 0;
    uint8_t both = 0;
};

Span span_of(int x1, int x2, uint8_t colour) {
    Span s;
    if (x1 & 1) {
        s.left = true;
        s.left_end = nibble_of(x1++, colour);
    }
    if (x1 <= x2 && !(x2 & 1)) {
        s.right = true;
        s.right_end = nibble_of(x2--, colour);
    }
    s.first = x1 / 2;
    s.bytes = x1 < x2 ? (x2 - x1 + 1) / 2 : 0;
    s.both = static_cast<uint8_t>(colour * 0x11);
    return s;
}

void fill_span(uint8_t* line, const Span& s) {
    if (s.left) put_nibble(line, s.left_end);
    if (s.right) put_nibble(line, s.right_end);
    store_bytes(line + s.first, s.bytes, s.both);
}

// A box whose rows each lie in one eight-byte window of screen memory (at
// most sixteen pixels from an even pixel: the cursor box, a painted cell)
// is drawn a row at a time as one load, one blend under a mask and one
// store. The masks are worked out here for every start and end a window
// can hold; bytes of the window outside the mask are written back as read.
constexpr int kWindowPixels = 16;
// The rows of the boxes drawn most: the cursor's and a painted cell's.
constexpr int kCellRows = 9;
static_assert(kGraphicsBanks == 4 && kCellRows == 2 * kGraphicsBanks + 1,
              "a nine-row box is two lines of each bank and one more");
constexpr std::size_t kWindowBytes = kWindowPixels / 2;
static_assert(kLineStart[kGraphicsHeight - 1] + kGraphicsLineBytes - 1 + kWindowBytes <= kScreenBytes,
              "a window from the last byte of any line stays in screen memory");

// Pixel i of a window, its nibble in the word the window's bytes load as.
constexpr uint64_t window_pixel(int i) { return uint64_t{0x0F} << (8 * (i / 2) + ((i & 1) ? 0 : 4)); }

struct WindowMasks {
    // [first pixel's parity][last pixel in the window]
    std::array<std::array<uint64_t, kWindowPixels>, 2> row{}, ends{};
};

constexpr WindowMasks kWindowMasks = [] {
    WindowMasks m;
    for (int first = 0; first < 2; ++first) {
        for (int last = first; last < kWindowPixels; ++last) {
            uint64_t row = 0;
            for (int i = first; i <= last; ++i) row |= window_pixel(i);
            m.row[static_cast<std::size_t>(first)][static_cast<std::size_t>(last)] = row;
            m.ends[static_cast<std::size_t>(first)][static_cast<std::size_t>(last)] =
                window_pixel(first) | window_pixel(last);
        }
    }
    return m;
}();

// One row of a window: the bits under `keep` as they were, `put` in the rest.
void blend_window(uint8_t* p, uint64_t keep, uint64_t put) {
    uint64_t w = 0;
    std::memcpy(&w, p, kWindowBytes);
    w = (w & keep) | put;
    std::memcpy(p, &w, kWindowBytes);
}

// The box with its corners in order, filled or outlined, when it is wholly
// on the screen and narrow enough for a window; false leaves it to the
// general drawing. Drawn inside each caller, which holds the box's numbers
// already; the general drawing is a call of its own.
[[gnu::always_inline]] inline bool window_box(int x1, int y1, int x2, int y2, uint8_t colour, bool outline) {
    if (x1 < 0 || y1 < 0 || x2 >= kGraphicsWidth || y2 >= kGraphicsHeight) return false;
    const int first = x1 & 1, last = x2 - (x1 - first);
    if (last >= kWindowPixels) return false;
    const uint64_t colours = colour * 0x1111111111111111ULL;
    const uint64_t row = kWindowMasks.row[static_cast<std::size_t>(first)][static_cast<std::size_t>(last)];
    const uint64_t between =
        outline ? kWindowMasks.ends[static_cast<std::size_t>(first)][static_cast<std::size_t>(last)] : row;
    uint8_t* const column = screen_bytes() + x1 / 2;
    const uint16_t* line = &kLineStart[static_cast<std::size_t>(y1)];
    const uint64_t edge_keep = ~row, edge_put = colours & row;
    const uint64_t keep = ~between, put = colours & between;
    if (y2 - y1 + 1 == kCellRows) {
        // The cursor's box and a painted cell's: each bank holds two or three
        // of its rows, a line apart, so four look-ups place all nine.
        uint8_t* const bank[kGraphicsBanks] = {column + line[0], column + line[1], column + line[2], column + line[3]};
        blend_window(bank[0], edge_keep, edge_put);
        blend_window(bank[1], keep, put);
        blend_window(bank[2], keep, put);
        blend_window(bank[3], keep, put);
        blend_window(bank[0] + kGraphicsLineBytes, keep, put);
        blend_window(bank[1] + kGraphicsLineBytes, keep, put);
        blend_window(bank[2] + kGraphicsLineBytes, keep, put);
        blend_window(bank[3] + kGraphicsLineBytes, keep, put);
        blend_window(bank[0] + 2 * kGraphicsLineBytes, edge_keep, edge_put);
        return true;
    }
    const uint16_t* const bottom = &kLineStart[static_cast<std::size_t>(y2)];
    blend_window(column + *line, edge_keep, edge_put);
    while (++line < bottom) blend_window(column + *line, keep, put);
    blend_window(column + *bottom, edge_keep, edge_put);
    return true;
}

struct Clipped {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
};

// Puts a box's corners in order: top left, then bottom right.
void sort_corners(int& x1, int& y1, int& x2, int& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
}

// A box with its corners in order, cut to the screen.
Clipped clip(int x1, int y1, int x2, int y2) {
    return {std::max(x1, 0), std::max(y1, 0), std::min(x2, kGraphicsWidth - 1), std::min(y2, kGraphicsHeight - 1)};
}

// A box with its corners in order, cut to the screen, a line at a time.
[[gnu::noinline]] void fill_clipped(int x1, int y1, int x2, int y2, uint8_t colour) {
    const Clipped box = clip(x1, y1, x2, y2);
    if (box.empty()) return;
    const Span span = span_of(box.x1, box.x2, colour);
    for (int y = box.y1; y <= box.y2; ++y) fill_span(line_at(y), span);
}

void fill_rect(int x1, int y1, int x2, int y2, int colour) {
    sort_corners(x1, y1, x2, y2);
    const auto c = static_cast<uint8_t>(colour & 0x0F);
    if (!window_box(x1, y1, x2, y2, c, false)) fill_clipped(x1, y1, x2, y2, c);
}

bool on_screen_x(int x) { return x >= 0 && x < kGraphicsWidth; }
bool on_screen_y(int y) { return y >= 0 && y < kGraphicsHeight; }

// The outline of a box with its corners in order: the top and bottom lines
// where they are on the screen, and between them the left and right pixels
// where those are. Each pixel is written once; the edges meet in the
// corners as four filled lines would.
[[gnu::noinline]] void outline_clipped(int x1, int y1, int x2, int y2, uint8_t c) {
    const Clipped box = clip(x1, y1, x2, y2);
    if (box.empty()) return;
    const Span span = span_of(box.x1, box.x2, c);
    if (on_screen_y(y1)) fill_span(line_at(y1), span);
    if (y2 != y1 && on_screen_y(y2)) fill_span(line_at(y2), span);
    const bool left = on_screen_x(x1), right = x2 != x1 && on_screen_x(x2);
    const Nibble left_side = nibble_of(x1, c), right_side = nibble_of(x2, c);
    for (int y = std::max(y1 + 1, 0), last = std::min(y2 - 1, kGraphicsHeight - 1); y <= last; ++y) {
        uint8_t* line = line_at(y);
        if (left) put_nibble(line, left_side);
        if (right) put_nibble(line, right_side);
    }
}

void draw_box(int x1, int y1, int x2, int y2, int colour) {
    sort_corners(x1, y1, x2, y2);
    const auto c = static_cast<uint8_t>(colour & 0x0F);
    if (!window_box(x1, y1, x2, y2, c, true)) outline_clipped(x1, y1, x2, y2, c);
}

void line(int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2) fill_rect(x1, y1, x2, y2, g_state.colour);
}

std::size_t picture_bytes(int w, int h) {
    return picture_block_bytes(static_cast<std::size_t>(w), static_cast<std::size_t>(h));
}

void get(int x1, int y1, int x2, int y2, uint16_t seg, uint16_t ofs) {
    if (x1 > x2 || y1 > y2) return;
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    uint8_t* buf = resolve(seg, ofs, picture_bytes(w, h));
    if (buf == nullptr) return;
    write_picture_header(buf, static_cast<unsigned>(w), static_cast<unsigned>(h));
    uint8_t* row = buf + kPictureHeaderBytes;
    const std::size_t row_bytes = picture_row_bytes(static_cast<std::size_t>(w));
    for (int j = 0; j < h; ++j, row += row_bytes) {
        for (int i = 0; i < w; i += 2) {
            int left = get_pixel(x1 + i, y1 + j);
            int right = i + 1 < w ? get_pixel(x1 + i + 1, y1 + j) : 0;
            row[i / 2] = static_cast<uint8_t>(left << 4 | right);
        }
    }
}

int combine(int way, int screen, int picture) {
    switch (way) {
        case 1: return screen | picture;
        case 2: return picture;
        case 3: return screen ^ picture;
        case 4: return screen & picture;
        case 5: return 15 - picture;
        default: return -1;
    }
}

void put(int x, int y, int way, uint16_t seg, uint16_t ofs) {
    if (combine(way, 0, 0) < 0) return;
    const uint8_t* buf = resolve(seg, ofs, kPictureHeaderBytes);
    if (buf == nullptr) return;
    const PictureHeader header = read_picture_header(buf);
    const int w = static_cast<int>(header.across), h = static_cast<int>(header.rows);
    if (w == 0 || h == 0 || resolve(seg, ofs, picture_bytes(w, h)) == nullptr) return;
    const uint8_t* row = buf + kPictureHeaderBytes;
    const std::size_t row_bytes = picture_row_bytes(header.across);
    for (int j = 0; j < h; ++j, row += row_bytes) {
        for (int i = 0; i < w; ++i) {
            int px = x + i, py = y + j;
            if (px < 0 || px >= kGraphicsWidth || py < 0 || py >= kGraphicsHeight) continue;
            int c = (i & 1) ? row[i / 2] & 0x0F : row[i / 2] >> 4;
            set_pixel(px, py, combine(way, get_pixel(px, py), c));
        }
    }
}

void palette_using(uint16_t seg, uint16_t ofs) {
    const uint8_t* table = resolve(seg, ofs, 2 * kColourCount);  // one word per register
    if (table == nullptr) return;
    for (int k = 0; k < kColourCount; ++k) set_palette_register(k, table[2 * k] | table[2 * k + 1] << 8);
}

void mode_control(Registers& r) {
    switch (r.bx) {
        case 0: r.ax = kPresentAnswer; break;
        case 2: enter_graphics_mode(); break;
        case 3: enter_text_mode(); break;
        default: break;
    }
}

// Each function of the driver, looked up by its number: a call pays only for
// its own work, not for the registers the biggest of them needs.
using Handler = void (*)(Registers&);

// clang-format off
constexpr auto kHandlers = [] {
    std::array<Handler, 256> h{};
    h[kModeControl] = mode_control;
    h[kSetColor] = [](Registers& r) {
        g_state.colour = r.cx & 15;
        g_state.pen = r.bx;
    };
    h[kPoint] = [](Registers& r) { set_pixel(s16(r.si), s16(r.di), g_state.colour); };
    h[kGetColor] = [](Registers& r) { r.ax = static_cast<uint16_t>(get_pixel(s16(r.si), s16(r.di))); };
    h[kMoveTo] = [](Registers& r) {
        g_state.x = s16(r.si);
        g_state.y = s16(r.di);
    };
    h[kLine] = [](Registers& r) { line(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di)); };
    h[kDrawBox] = [](Registers& r) { draw_box(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di), r.dx & 15); };
    h[kFillBox] = [](Registers& r) { fill_rect(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di), r.dx & 15); };
    h[kSetPalette] = [](Registers& r) { set_palette_register(r.bx & 15, r.cx & 15); };
    h[kPaletteUsing] = [](Registers& r) { palette_using(r.ds, r.dx); };
    h[kResetPalette] = [](Registers&) {
        for (int k = 0; k < kColourCount; ++k) set_palette_register(k, k);
    };
    h[kGet] = [](Registers& r) { get(s16(r.bx), s16(r.cx), s16(r.si), s16(r.di), r.ds, r.dx); };
    h[kPut] = [](Registers& r) { put(s16(r.si), s16(r.di), r.bx, r.ds, r.dx); };
    return h;
}();
// clang-format on

}  // namespace

DriverState& state() { return g_state; }

void install() { g_state = DriverState{true}; }
void uninstall() { g_state = DriverState{false}; }

namespace {

// The box a line or a box call draws in, cut to the screen, as written.
// Marked here rather than in the drawing, which is the machine's busiest
// code: a run with no watch pays one test a call.
[[gnu::noinline]] void mark_box_of(const Registers& r) {
    int x1 = s16(r.bx), y1 = s16(r.cx), x2 = s16(r.si), y2 = s16(r.di);
    sort_corners(x1, y1, x2, y2);
    const Clipped box = clip(x1, y1, x2, y2);
    if (!box.empty()) take_lines_written(box.y1, box.y2, box.x1 / 2, box.x2 / 2);
}

bool draws_a_box(uint8_t function) { return function == kLine || function == kDrawBox || function == kFillBox; }

}  // namespace

bool handle(Registers& r) {
    if (!g_state.installed || r.ah() != kDriverGroup) return false;
    const Handler run = kHandlers[r.al()];
    if (run == nullptr) return false;  // not one of ours: the BIOS sees it
    // The other calls that write (a point, a picture put, a mode) mark as they write.
    if (detail::g_screen_watched && draws_a_box(r.al())) [[unlikely]]
        mark_box_of(r);
    run(r);
    return true;
}

}  // namespace platform::gfxdriver
