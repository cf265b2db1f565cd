// Segments for the program's blocks, the vector table and screen memory.
#include "platform/memory.h"

#include <cstring>

namespace platform {
namespace {

// Segments handed to program blocks start here and go up by one; nothing in the
// program computes with segment numbers, so any free range will do.
constexpr uint16_t kFirstProgramSegment = 0x1000;

uint8_t g_screen[kScreenBytes];
uint8_t g_vectors[kVectorTableBytes];
SegmentTable g_table;

SegmentTable::Block lookup(uint16_t seg) {
    if (seg == kScreenSegment) return {g_screen, kScreenBytes};
    if (seg == 0) return {g_vectors, kVectorTableBytes};
    std::size_t index = static_cast<std::size_t>(seg - kFirstProgramSegment);
    if (seg >= kFirstProgramSegment && index < g_table.count) return g_table.blocks[index];
    return {};
}

}  // namespace

SegmentTable& segment_table() { return g_table; }

uint8_t* screen_memory() { return g_screen; }
uint8_t* vector_table() { return g_vectors; }

FarPtr get_vector(uint8_t n) {
    const uint8_t* p = g_vectors + 4 * n;
    return {static_cast<uint16_t>(p[2] | p[3] << 8), static_cast<uint16_t>(p[0] | p[1] << 8)};
}

void set_vector(uint8_t n, FarPtr v) {
    uint8_t* p = g_vectors + 4 * n;
    p[0] = v.ofs & 0xFF;
    p[1] = v.ofs >> 8;
    p[2] = v.seg & 0xFF;
    p[3] = v.seg >> 8;
}

uint16_t segment_of(const void* block, std::size_t size) {
    auto* base = static_cast<uint8_t*>(const_cast<void*>(block));
    if (base == g_screen) return kScreenSegment;
    if (base == g_vectors) return 0;
    for (std::size_t i = 0; i < g_table.count; ++i)
        if (g_table.blocks[i].base == base) return static_cast<uint16_t>(kFirstProgramSegment + i);
    if (g_table.count == SegmentTable::kMaxBlocks || size > 0x10000) return 0xFFFF;  // never resolves
    g_table.blocks[g_table.count] = {base, size};
    return static_cast<uint16_t>(kFirstProgramSegment + g_table.count++);
}

uint8_t* resolve(uint16_t seg, uint16_t ofs, std::size_t len) {
    SegmentTable::Block b = lookup(seg);
    if (b.base == nullptr || ofs > b.size || len > b.size - ofs) return nullptr;
    return b.base + ofs;
}

void reset_memory() {
    std::memset(g_vectors, 0, sizeof g_vectors);
    g_table.count = 0;
}

}  // namespace platform
