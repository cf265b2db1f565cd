// Packed pictures against a pixel-by-pixel model of screen memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "packpic/tgraph50.h"
#include "platform/memory.h"

using packpic::GETPIC;
using packpic::picture_fits;
using packpic::PUTPIC;

namespace {

using Bytes = std::vector<uint8_t>;

// The tests read and write the same memory that GETPIC and PUTPIC work on, so a model that draws
// here must put the screen back before the real call.
uint8_t* screen() { return platform::screen_memory(); }

// The model works from the address formula, never from the line step.
std::size_t addr(int x, int y) { return 0x2000u * (y % 4) + 160u * (y / 4) + x / 2; }

// Two pixels share a byte, the even column in the high half. Pixel 5,5 is at 2000h + 160 + 2 =
// 20A2h, in the low half.
int pixel(int x, int y) {
    uint8_t b = screen()[addr(x, y)];
    return x % 2 ? b & 0x0F : b >> 4;
}

// The colour must be 0 to 15: at an odd column a larger one would also set bits of the pixel to
// its left.
void set_pixel(int x, int y, int c) {
    uint8_t& b = screen()[addr(x, y)];
    b = x % 2 ? static_cast<uint8_t>((b & 0xF0) | c) : static_cast<uint8_t>((b & 0x0F) | c << 4);
}

// Bit j of a run of bytes, counted from the high bit of the first one.
int bit_of(const uint8_t* p, std::size_t j) { return p[j / 8] >> (7 - j % 8) & 1; }

// Bit 10 is in byte 1 under the mask 20h. The other seven bits of the byte are kept.
void set_bit(uint8_t* p, std::size_t j, int v) {
    uint8_t m = static_cast<uint8_t>(0x80 >> j % 8);
    p[j / 8] = static_cast<uint8_t>(v ? p[j / 8] | m : p[j / 8] & ~m);
}

// Bit j of screen line y, counted from the high bit of the line's first byte.
void set_line_bit(int y, std::size_t j, int v) { set_bit(screen() + addr(0, y), j, v); }

// An xorshift step. The state must not start at zero, because zero shifts and combines to zero for
// ever.
uint32_t next_random(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The seed is taken by value, so the same number gives the same bytes on every run and a failure
// can be repeated.
Bytes random_bytes(std::size_t n, uint32_t seed) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(next_random(seed) >> 24);
    return out;
}

// Rows begin on whole bytes: 64 bits take 8 bytes and 65 take 9.
std::size_t row_len(unsigned bits) { return (bits + 7) / 8; }

// A picture of random rows whose unused bits (past BITWIDTH in each row) and
// trailing bytes (past the last row) all hold `filler`.
Bytes picture(unsigned bits, unsigned rows, uint32_t seed, uint8_t filler, std::size_t tail = 8) {
    const std::size_t b = row_len(bits);
    Bytes p = random_bytes(4 + rows * b + tail, seed);
    // The header is two 16-bit numbers, low byte first: a width of 1280 bits is stored as 00 05.
    p[0] = bits & 0xFF;
    p[1] = static_cast<uint8_t>(bits >> 8);
    p[2] = rows & 0xFF;
    p[3] = static_cast<uint8_t>(rows >> 8);
    // With 13 bits a row has 2 bytes and bits 13 to 15 are set here. Only the lowest bit of the
    // filler is used, so it has to be 00h or FFh for these bits to agree with the trailing bytes.
    for (unsigned r = 0; r < rows; ++r)
        for (std::size_t j = bits; j < 8 * b; ++j) set_bit(&p[4 + r * b], j, filler & 1);
    std::fill(p.begin() + 4 + rows * b, p.end(), filler);
    return p;
}

// What a capture must hold: the pixels, and for an odd width the nibble that
// follows the rectangle in screen memory. Past x = 319 that is the high nibble
// of the next byte in memory.
Bytes expected_capture(int x1, int y1, int x2, int y2) {
    // Both corners belong to the rectangle, so columns 181 to 196 are 16 pixels.
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    const std::size_t b = (w + 1) / 2;
    Bytes out(4 + h * b, 0);
    out[0] = (4 * w) & 0xFF;
    out[1] = static_cast<uint8_t>(4 * w >> 8);
    // The height is at most 200, so its high byte keeps the zero it was created with.
    out[2] = static_cast<uint8_t>(h);
    for (int r = 0; r < h; ++r) {
        const int y = y1 + r;
        uint8_t* row = &out[4 + r * b];
        // The first pixel always goes to the high half of the row's first byte, so an odd X1 means
        // that every pixel changes halves. The halves are ORed in, which needs the zeroed bytes
        // from above.
        for (int i = 0; i < w; ++i) row[i / 2] |= static_cast<uint8_t>(pixel(x1 + i, y) << (i % 2 ? 0 : 4));
        if (w % 2) row[b - 1] |= static_cast<uint8_t>(x2 < 319 ? pixel(x2 + 1, y) : screen()[addr(319, y) + 1] >> 4);
    }
    return out;
}

// The screen after a draw: W bits of each line from bit 4X replaced by the
// first W bits of the row.
Bytes expected_draw(const Bytes& before, const uint8_t* block, int x, int y) {
    // The model draws on the real screen memory, so the present contents are set aside here and
    // put back at the end. The caller finds the screen as it was.
    Bytes saved(screen(), screen() + platform::kScreenBytes);
    std::memcpy(screen(), before.data(), before.size());
    // The header is taken at its word and no edge is checked, so this must be given only pictures
    // that fit.
    const unsigned bits = block[0] | block[1] << 8, rows = block[2] | block[3] << 8;
    for (unsigned r = 0; r < rows; ++r)
        for (std::size_t j = 0; j < bits; ++j)
            set_line_bit(y + static_cast<int>(r), 4u * x + j, bit_of(block + 4 + r * row_len(bits), j));
    // The result has to be copied out before the next line puts the old screen back.
    Bytes out(screen(), screen() + platform::kScreenBytes);
    std::memcpy(screen(), saved.data(), saved.size());
    return out;
}

class PackPicTest : public ::testing::Test {
protected:
    // The seed is fixed, so every test starts from the same random screen, and before_ keeps a
    // copy to compare with and to reset from.
    void SetUp() override {
        Bytes pattern = random_bytes(platform::kScreenBytes, 0x5EED1234u);
        std::memcpy(screen(), pattern.data(), pattern.size());
        before_ = pattern;
    }

    // Names the first byte that differs, with the pixels it holds.
    static ::testing::AssertionResult screen_is(const Bytes& expected) {
        // The whole memory is compared, not only the visible lines. Each bank uses 8000 of its
        // 8192 bytes, and a stray write into the rest shows here as well.
        for (std::size_t i = 0; i < platform::kScreenBytes; ++i) {
            if (screen()[i] == expected[i]) continue;
            std::size_t bank = i / 0x2000, in_bank = i % 0x2000;
            return ::testing::AssertionFailure()
                   << "screen byte " << std::hex << i << std::dec << " (pixels " << 2 * (in_bank % 160) << ".."
                   << 2 * (in_bank % 160) + 1 << " of line " << 4 * (in_bank / 160) + bank << ") is "
                   << int{screen()[i]} << ", expected " << int{expected[i]};
        }
        return ::testing::AssertionSuccess();
    }

    Bytes before_;
};

// Both corners are inside the rectangle, so equal corners mean one pixel.
struct Rect {
    const char* what;
    int16_t x1, y1, x2, y2;
};

const Rect kRects[] = {
    {"even start, even width", 180, 10, 195, 25},
    {"odd start, even width", 181, 11, 196, 26},
    {"even start, odd width", 10, 20, 24, 22},
    {"odd start, odd width", 11, 20, 25, 22},
    {"one pixel at an even column", 0, 0, 0, 0},
    {"one pixel at an odd column", 5, 5, 5, 5},
    {"two pixels from an odd column", 7, 8, 8, 8},
    {"rows across the bank wrap at x = 0", 0, 2, 3, 6},
    {"odd start across the bank wrap", 1, 3, 2, 4},
    {"last lines of the screen", 100, 195, 130, 199},
    {"odd start reaching x = 319", 301, 50, 319, 53},
    {"odd start reaching x = 319 on the last line of every bank", 317, 193, 319, 199},
    {"even start reaching x = 319", 300, 0, 319, 3},
    {"whole line from an odd column", 1, 100, 319, 100},
    {"whole screen", 0, 0, 319, 199},
};

// The header and 200 rows of 160 bytes, the largest picture the screen can give.
constexpr std::size_t kWholeScreenBlock = 4 + 200 * 160;
constexpr std::size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

TEST_F(PackPicTest, CaptureHoldsThePixelsAndWritesNothingElse) {
    for (const Rect& c : kRects) {
        SCOPED_TRACE(c.what);
        Bytes expected = expected_capture(c.x1, c.y1, c.x2, c.y2);
        // The guard bytes are added on top because the whole-screen capture fills all the rest;
        // without them a write past its end would not be seen.
        Bytes block(kWholeScreenBlock + kGuard, kGuardByte);
        ASSERT_TRUE(GETPIC(block.data(), block.size(), c.x1, c.y1, c.x2, c.y2));
        EXPECT_EQ(Bytes(block.begin(), block.begin() + expected.size()), expected);
        EXPECT_TRUE(std::all_of(block.begin() + expected.size(), block.end(), [](uint8_t b) {
            return b == kGuardByte;
        })) << "written past the picture";
        EXPECT_TRUE(screen_is(before_));
    }
}

TEST_F(PackPicTest, CaptureThenRestoreLeavesTheScreenAsItWas) {
    for (const Rect& c : kRects) {
        SCOPED_TRACE(c.what);
        Bytes block(kWholeScreenBlock);
        // The screen is not reset between rows: each restore has to bring it back for the next
        // one, so one failure can cause others after it.
        ASSERT_TRUE(GETPIC(block.data(), block.size(), c.x1, c.y1, c.x2, c.y2));
        // Scribble over the rectangle so that the restore has something to undo.
        for (int y = c.y1; y <= c.y2; ++y)
            for (int x = c.x1; x <= c.x2; ++x) set_pixel(x, y, (pixel(x, y) + 1) & 0x0F);
        // Kept to show that drawing does not change the picture it reads.
        Bytes kept = block;
        ASSERT_TRUE(PUTPIC(block.data(), block.size(), c.x1, c.y1));
        EXPECT_TRUE(screen_is(before_));
        EXPECT_EQ(block, kept);
    }
}

TEST_F(PackPicTest, RestoreAtTheOtherParityDrawsTheSameColours) {
    struct Move {
        Rect from;
        int16_t x, y;
    };
    // Every move goes from an even column to an odd one or back, so each row must be shifted by
    // half a byte. Several targets end exactly at the right edge or on the last line.
    const Move kMoves[] = {
        {{"16 x 16, even to odd", 180, 10, 195, 25}, 181, 40},
        {{"16 x 16, odd to even", 181, 11, 196, 26}, 0, 3},
        {{"odd width, even to odd", 10, 20, 24, 22}, 305, 197},
        {{"odd width, odd to even", 11, 20, 25, 22}, 304, 2},
        {{"one pixel, odd to even", 5, 5, 5, 5}, 318, 199},
        {{"one pixel, even to odd", 6, 5, 6, 5}, 319, 0},
        {{"overlapping, one column right", 40, 40, 52, 60}, 41, 40},
    };
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.from.what);
        std::memcpy(screen(), before_.data(), before_.size());
        Bytes block(kWholeScreenBlock);
        ASSERT_TRUE(GETPIC(block.data(), block.size(), m.from.x1, m.from.y1, m.from.x2, m.from.y2));
        // The same colours set one by one give the screen the draw must leave.
        std::vector<int> colours;
        // All colours are read before any is set. In the overlapping move, columns 40 to 52 go to
        // 41 to 53, and setting while reading would copy pixels already changed.
        for (int y = m.from.y1; y <= m.from.y2; ++y)
            for (int x = m.from.x1; x <= m.from.x2; ++x) colours.push_back(pixel(x, y));
        std::size_t i = 0;
        for (int y = m.y; y <= m.y + (m.from.y2 - m.from.y1); ++y)
            for (int x = m.x; x <= m.x + (m.from.x2 - m.from.x1); ++x) set_pixel(x, y, colours[i++]);
        Bytes expected(screen(), screen() + platform::kScreenBytes);
        // The expected screen was built in place, so the original has to come back before the real
        // draw.
        std::memcpy(screen(), before_.data(), before_.size());
        ASSERT_TRUE(PUTPIC(block.data(), block.size(), m.x, m.y));
        EXPECT_TRUE(screen_is(expected));
    }
}

// The width is in bits and need not be a multiple of 4, so a row may end inside a pixel.
struct Draw {
    const char* what;
    unsigned bits, rows;
    int16_t x, y;
};

// Six bits at column 21 start at bit 84 of the line: they take the low half of byte 10 and the top
// two bits of byte 11, and the other six bits of byte 11 must stay.
const Draw kDraws[] = {
    {"16 x 16 preview at an odd column", 64, 16, 181, 11},
    {"16 x 16 preview at an even column", 64, 16, 180, 11},
    {"15 pixels at an even column", 60, 2, 180, 11},
    {"15 pixels at an odd column", 60, 3, 181, 11},
    {"one pixel at an even column", 4, 1, 0, 0},
    {"one pixel at an odd column", 4, 1, 5, 5},
    {"one pixel at x = 319", 4, 1, 319, 199},
    {"one bit at an even column", 1, 3, 10, 10},
    {"one bit at an odd column", 1, 3, 11, 10},
    {"six bits at an odd column, two screen bytes", 6, 2, 21, 30},
    {"13 bits at an even column", 13, 4, 40, 30},
    {"30 bits at an odd column", 30, 4, 41, 30},
    {"61 bits at an odd column", 61, 4, 101, 30},
    {"62 bits at an even column", 62, 4, 100, 30},
    {"two rows from line 3 to line 4 at x = 0", 8, 2, 0, 3},
    {"wide, across all banks at an odd column", 44, 9, 1, 1},
    {"odd column up to x = 319", 76, 5, 301, 60},
    {"three bits at x = 319", 3, 2, 319, 100},
    {"whole line from x = 0", 1280, 1, 0, 77},
    {"319 pixels from x = 1", 1276, 2, 1, 77},
    {"last lines", 24, 5, 200, 195},
    {"whole screen", 1280, 200, 0, 0},
};

TEST_F(PackPicTest, DrawReplacesExactlyTheRowBitsWhateverThePaddingHolds) {
    for (const Draw& c : kDraws) {
        // Both fillers are needed: a padding bit that leaks as 0 shows only where the screen had a
        // 1, and one that leaks as 1 only where it had a 0.
        for (uint8_t filler : {uint8_t{0x00}, uint8_t{0xFF}}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", padding " << int{filler});
            std::memcpy(screen(), before_.data(), before_.size());
            // The seed depends on the size and not on the filler, so both runs draw the same row
            // bits.
            Bytes block = picture(c.bits, c.rows, 0xC0FFEEu + c.bits * 7 + c.rows, filler);
            Bytes kept = block;
            Bytes expected = expected_draw(before_, block.data(), c.x, c.y);
            ASSERT_TRUE(PUTPIC(block.data(), block.size(), c.x, c.y));
            EXPECT_TRUE(screen_is(expected));
            EXPECT_EQ(block, kept);
        }
    }
}

TEST_F(PackPicTest, CaptureOfTheFramedPreviewIsTheScreenBytes) {
    // The picture needs 4 + 16 * 8 = 132 bytes, so the block has 8 to spare.
    Bytes block(140);
    ASSERT_TRUE(GETPIC(block.data(), block.size(), 180, 10, 195, 25));
    // 40h is 64 bits, 16 pixels of 4 bits, and 10h is 16 rows. From an even column the rows are
    // plain copies of screen bytes.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{0x40, 0x00, 0x10, 0x00}));
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(0, std::memcmp(&block[4 + 8 * r], screen() + addr(180, 10 + r), 8)) << "row " << r;
}

TEST_F(PackPicTest, OddWidthCaptureKeepsTheFollowingPixelAsPadding) {
    Bytes block(140, kGuardByte);
    ASSERT_TRUE(GETPIC(block.data(), block.size(), 180, 11, 194, 12));
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{0x3C, 0x00, 0x02, 0x00}));
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(0, std::memcmp(&block[4 + 8 * r], screen() + addr(180, 11 + r), 8)) << "row " << r;
        // Fifteen pixels are 60 bits in 8 bytes, so the last half byte is left over and holds
        // pixel 195, one past X2.
        EXPECT_EQ(block[4 + 8 * r + 7] & 0x0F, pixel(195, 11 + r)) << "row " << r;
    }
    // Two rows of 8 bytes after the header end at byte 19, so byte 20 must be untouched.
    EXPECT_EQ(block[20], kGuardByte);
}

TEST_F(PackPicTest, OnePixelCapture) {
    set_pixel(4, 5, 0x1);
    set_pixel(5, 5, 0xA);
    set_pixel(6, 5, 0x3);
    Bytes block(8, kGuardByte);
    ASSERT_TRUE(GETPIC(block.data(), block.size(), 5, 5, 5, 5));
    // Pixel 5 moves from the low half of its screen byte to the high half, and pixel 6 follows as
    // padding, giving A3h. The 1 of pixel 4, which shares the screen byte with pixel 5, must not
    // appear.
    EXPECT_EQ(block, (Bytes{0x04, 0x00, 0x01, 0x00, 0xA3, kGuardByte, kGuardByte, kGuardByte}));
}

TEST_F(PackPicTest, LineStepWrapsFromTheLastBankToTheFirst) {
    // Line 3 starts at 6000h, line 4 at 00A0h.
    screen()[0x6000] = 0x12;
    screen()[0x00A0] = 0x34;
    // One pixel wide and two rows high. The low F of each row byte is padding, so 12h becomes 72h
    // and 34h becomes 94h, each keeping its right pixel.
    const uint8_t pic[] = {0x04, 0x00, 0x02, 0x00, 0x7F, 0x9F};
    ASSERT_TRUE(PUTPIC(pic, sizeof pic, 0, 3));
    EXPECT_EQ(screen()[0x6000], 0x72);
    EXPECT_EQ(screen()[0x00A0], 0x94);
    uint8_t back[6] = {};
    ASSERT_TRUE(GETPIC(back, sizeof back, 0, 3, 0, 4));
    EXPECT_EQ(back[4], 0x72);
    EXPECT_EQ(back[5], 0x94);
}

TEST_F(PackPicTest, OddStartAtTheRightEdgePadsFromTheNextByteInMemory) {
    struct Edge {
        int16_t y;
        std::size_t last, next;  // byte holding pixel 319, and the one after it
    };
    const Edge kEdges[] = {
        {0, 0x009F, 0x00A0},    // next byte starts line 4
        {196, 0x1F3F, 0x1F40},  // last line of bank 0: the unused tail of the bank
        {199, 0x7F3F, 0x7F40},  // last line of the screen
    };
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(e.y);
        screen()[e.last] = 0x5C;
        screen()[e.next] = 0xE1;
        uint8_t block[5] = {};
        ASSERT_TRUE(GETPIC(block, sizeof block, 319, e.y, 319, e.y));
        // Pixel 319 is the C of 5Ch and the padding is the E of E1h.
        EXPECT_EQ(block[4], 0xCE);
    }
}

TEST_F(PackPicTest, CaptureRefusesRectanglesOffTheScreenOrTooBigForTheBlock) {
    struct Call {
        const char* what;
        int16_t x1, y1, x2, y2;
        std::size_t size;
        bool accepted;
    };
    // The rectangles that pass an edge by one would fit in 140 bytes, so only the edge can be why
    // they are refused. The 16 x 16 rows need 4 + 16 * 8 = 132 bytes, which is why 131 fails and
    // 132 is enough.
    const Call kCalls[] = {
        {"X1 > X2", 10, 0, 9, 0, 140, false},
        {"Y1 > Y2", 0, 10, 0, 9, 140, false},
        {"X1 < 0", -1, 0, 3, 0, 140, false},
        {"Y1 < 0", 0, -1, 3, 0, 140, false},
        {"X2 = 320", 310, 0, 320, 0, 140, false},
        {"Y2 = 200", 0, 190, 3, 200, 140, false},
        {"far off screen", 30000, 30000, 32000, 32000, 140, false},
        {"block one byte short", 181, 11, 196, 26, 131, false},
        {"block shorter than a header", 0, 0, 0, 0, 3, false},
        {"no block", 0, 0, 0, 0, 0, false},
        {"block exactly big enough", 181, 11, 196, 26, 132, true},
        {"one pixel at the far corner", 319, 199, 319, 199, 5, true},
    };
    for (const Call& c : kCalls) {
        SCOPED_TRACE(c.what);
        std::memcpy(screen(), before_.data(), before_.size());
        // Exactly SIZE bytes, so that a stray access shows under ASan.
        auto block = std::make_unique<uint8_t[]>(std::max<std::size_t>(c.size, 1));
        // A size of 0 still has a real pointer behind it, so that row tests the size; a null
        // pointer has its own check at the end.
        std::fill_n(block.get(), c.size, kGuardByte);
        EXPECT_EQ(GETPIC(block.get(), c.size, c.x1, c.y1, c.x2, c.y2), c.accepted);
        EXPECT_TRUE(screen_is(before_));
        // A refused capture may not write even the header, so the checks must come before the
        // first byte is stored.
        if (!c.accepted) {
            EXPECT_TRUE(std::all_of(block.get(), block.get() + c.size, [](uint8_t b) { return b == kGuardByte; }));
        }
    }
    EXPECT_FALSE(GETPIC(nullptr, 140, 0, 0, 0, 0));
}

TEST_F(PackPicTest, DrawRefusesHeadersThatDoNotFitTheBlockOrTheScreen) {
    struct Call {
        const char* what;
        unsigned bits, rows;
        std::size_t size;
        int16_t x, y;
        bool accepted;
    };
    // Two limits are tried from both sides. The block must hold 4 bytes and all rows: 17 rows of 8
    // bytes make exactly 140. The line has 1280 bits: at x = 319 the picture starts at bit 1276,
    // so 3 bits fit and 5 do not, though both are less than two pixels.
    const Call kCalls[] = {
        {"zero width", 0, 1, 140, 0, 0, false},
        {"zero rows", 4, 0, 140, 0, 0, false},
        {"zero width and rows", 0, 0, 140, 0, 0, false},
        {"rows beyond the block", 64, 18, 140, 181, 11, false},
        {"last row one byte short", 64, 17, 139, 181, 11, false},
        {"rows exactly fill the block", 64, 17, 140, 181, 11, true},
        {"odd bit count rounds the row up past the block", 65, 1, 12, 0, 0, false},
        {"largest header", 0xFFFF, 0xFFFF, 140, 0, 0, false},
        {"block shorter than a header", 4, 1, 3, 0, 0, false},
        {"right edge one pixel past x = 319", 64, 1, 140, 305, 0, false},
        {"right edge at x = 319", 64, 1, 140, 304, 0, true},
        {"partial pixel past x = 319", 5, 1, 140, 319, 0, false},
        {"partial pixel at x = 319", 3, 1, 140, 319, 0, true},
        {"bottom one line past y = 199", 64, 16, 140, 0, 185, false},
        {"bottom at y = 199", 64, 16, 140, 0, 184, true},
        {"X < 0", 4, 1, 140, -1, 0, false},
        {"Y < 0", 4, 1, 140, 0, -1, false},
        {"X = 320", 1, 1, 140, 320, 0, false},
        {"whole screen", 1280, 200, kWholeScreenBlock, 0, 0, true},
        {"whole screen one column right", 1280, 200, kWholeScreenBlock, 1, 0, false},
        {"whole width, 201 rows", 1280, 201, kWholeScreenBlock + 160, 0, 0, false},
    };
    for (const Call& c : kCalls) {
        SCOPED_TRACE(c.what);
        std::memcpy(screen(), before_.data(), before_.size());
        // Exactly SIZE bytes, so that a stray read shows under ASan.
        auto block = std::make_unique<uint8_t[]>(std::max<std::size_t>(c.size, 1));
        Bytes content = random_bytes(c.size, 77);
        const uint8_t header[4] = {static_cast<uint8_t>(c.bits & 0xFF), static_cast<uint8_t>(c.bits >> 8),
                                   static_cast<uint8_t>(c.rows & 0xFF), static_cast<uint8_t>(c.rows >> 8)};
        // A block of 3 bytes takes only part of the header, so the copy stops at the block's size.
        std::copy_n(header, std::min<std::size_t>(4, c.size), content.begin());
        std::copy(content.begin(), content.end(), block.get());
        // The question and the draw must give the same answer in every row, so that a caller can
        // ask first and rely on it.
        EXPECT_EQ(picture_fits(block.get(), c.size, c.x, c.y), c.accepted);
        EXPECT_EQ(PUTPIC(block.get(), c.size, c.x, c.y), c.accepted);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), block.get()));
        // What an accepted draw leaves is checked bit by bit in the draw test above; here only a
        // refusal has to leave the screen alone.
        if (!c.accepted) {
            EXPECT_TRUE(screen_is(before_));
        }
    }
    EXPECT_FALSE(picture_fits(nullptr, 140, 0, 0));
    EXPECT_FALSE(PUTPIC(nullptr, 140, 0, 0));
}

}  // namespace
