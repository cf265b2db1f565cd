// The PC's memory as the program sees it: segment:offset addresses.
//
// Real-mode addresses cannot point into this process directly, so every block
// that takes part in a far address (screen memory, the interrupt vector table,
// the program's static buffers handed to the driver) is given a segment of its
// own. Resolving an address checks it against the block's size, so a driver
// call can never reach outside the block it was given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint16_t kScreenSegment = 0xB800;  // COLSEG of the program
constexpr std::size_t kScreenBytes = 32768;
constexpr std::size_t kVectorTableBytes = 1024;

struct FarPtr {
    uint16_t seg;
    uint16_t ofs;
};

// The 32768 bytes of screen memory at B800:0000. A pointer taken while the
// program runs may be written anywhere, so taking it counts as a write of the
// whole screen (see ScreenWatch); the platform's own drawing marks what it
// writes instead and reaches the bytes through screen_bytes().
uint8_t* screen_memory();

// Screen memory for the platform's own code, which marks its writes with
// mark_screen_written() or mark_lines_written() (display.h).
uint8_t* screen_bytes();

// Screen memory is watched in chunks of this size: one bit of a word each.
constexpr std::size_t kScreenChunkBytes = 512;
constexpr std::size_t kScreenChunks = kScreenBytes / kScreenChunkBytes;
static_assert(kScreenChunks == 64, "one bit of a 64-bit word for every chunk");

// A box of the display's graphics lines (display.h), by byte: lines
// first_line to last_line, bytes first_byte to last_byte of each. The
// graphics drawing marks what it writes as one box around all of it, which
// for a key's boxes and pixels is a few hundred bytes to compare.
struct LineBox {
    int first_line = 1, last_line = 0, first_byte = 1, last_byte = 0;  // empty
    bool empty() const { return first_line > last_line; }
    void take_in(const LineBox& b);
};

namespace detail {
extern uint64_t g_screen_written;  // chunks written since a watch last looked
extern LineBox g_lines_written;    // and graphics lines
extern bool g_screen_watched;      // whether a watch lives: without one nothing needs marking
}  // namespace detail

// The chunks holding screen bytes [offset, offset + len), len > 0, as written.
inline void mark_screen_written(std::size_t offset, std::size_t len) {
    if (!detail::g_screen_watched) return;
    const std::size_t first = offset / kScreenChunkBytes, last = (offset + len - 1) / kScreenChunkBytes;
    detail::g_screen_written |= (uint64_t{2} << last) - (uint64_t{1} << first);
}

// What was written in screen memory since a watch last looked: the chunks
// (bit n for bytes from n * kScreenChunkBytes), a box of graphics lines, and
// whether a pointer to it was taken while the program ran, through which the
// program may have read or written any of it. Any number of watches may
// look, each in its own time.
struct ScreenWrites {
    uint64_t chunks = 0;
    LineBox lines;
    bool pointer_taken = false;
};

class ScreenWatch {
public:
    ScreenWatch();  // it sees everything as written at first
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // What was written since the last take, or since the watch was made.
    ScreenWrites take();

private:
    ScreenWrites seen_{~uint64_t{0}, {}, true};
    ScreenWatch* next_ = nullptr;
};

// Every chunk written and the pointer taken: for the host when it puts a
// whole machine in place, and for a fresh boot.
void mark_all_screen_written();

// While one lives the program waits for keys and the host has the machine
// (the keyboard makes one around every request to the key source): a pointer
// to screen memory taken then is the host's, to read or to write with its
// own marks, and is not counted as a write.
class HostTurn {
public:
    HostTurn();
    ~HostTurn();
    HostTurn(const HostTurn&) = delete;
    HostTurn& operator=(const HostTurn&) = delete;
};

// The interrupt vector table at 0000:0000; vector n is at 4n (offset word, then segment word).
uint8_t* vector_table();
FarPtr get_vector(uint8_t n);
void set_vector(uint8_t n, FarPtr p);

// Gives a static block of the program a segment (the same one each time it is asked).
uint16_t segment_of(const void* block, std::size_t size);

// The host bytes at seg:ofs, or nullptr when [ofs, ofs + len) does not lie inside
// the block mapped at seg. len may be 0 to ask only for the start.
uint8_t* resolve(uint16_t seg, uint16_t ofs, std::size_t len);

// The segment and offset of a block, as the program hands them to the driver: every mapped block starts at offset 0.
template <typename T>
uint16_t SEG(const T& block) {
    return segment_of(&block, sizeof(T));
}
template <typename T>
uint16_t OFS(const T&) {
    return 0;
}

// Which program block each segment from 1000h up stands for, in the order the
// blocks were first given one; the host's save states take it whole.
struct SegmentTable {
    static constexpr std::size_t kMaxBlocks = 32;
    struct Block {
        uint8_t* base = nullptr;
        std::size_t size = 0;
    };
    std::array<Block, kMaxBlocks> blocks{};
    std::size_t count = 0;
};
SegmentTable& segment_table();

// Forget the program's blocks and clear the vector table (a fresh boot).
void reset_memory();

}  // namespace platform
