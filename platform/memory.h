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

// The 32768 bytes of screen memory at B800:0000.
uint8_t* screen_memory();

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
