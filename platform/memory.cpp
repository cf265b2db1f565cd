// Segments for the program's blocks, the vector table and screen memory.
#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Segments handed to program blocks start here and go up by one; nothing in the
// program computes with segment numbers, so any free range will do.
constexpr uint16_t kFirstProgramSegment = 0x1000;

uint8_t g_screen[kScreenBytes];
bool g_pointer_taken = true;
ScreenWatch* g_watches = nullptr;  // every live watch, newest first
int g_host_turns = 0;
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

namespace detail {
uint64_t g_screen_written = ~uint64_t{0};
LineBox g_lines_written;
bool g_screen_watched = false;
}  // namespace detail

SegmentTable& segment_table() { return g_table; }

uint8_t* screen_memory() {
    if (g_host_turns == 0) mark_all_screen_written();
    return g_screen;
}

uint8_t* screen_bytes() { return g_screen; }

void mark_all_screen_written() {
    detail::g_screen_written = ~uint64_t{0};
    g_pointer_taken = true;
}

void LineBox::take_in(const LineBox& b) {
    if (b.empty()) return;
    if (empty()) {
        *this = b;
        return;
    }
    first_line = std::min(first_line, b.first_line);
    last_line = std::max(last_line, b.last_line);
    first_byte = std::min(first_byte, b.first_byte);
    last_byte = std::max(last_byte, b.last_byte);
}

ScreenWatch::ScreenWatch() : next_(g_watches) {
    g_watches = this;
    detail::g_screen_watched = true;
}

ScreenWatch::~ScreenWatch() {
    for (ScreenWatch** w = &g_watches; *w != nullptr; w = &(*w)->next_)
        if (*w == this) {
            *w = next_;
            break;
        }
    detail::g_screen_watched = g_watches != nullptr;
}

// What was written since any watch last looked goes to every watch's account
// at once, so that each sees all of it whenever it next looks.
ScreenWrites ScreenWatch::take() {
    if (detail::g_screen_written != 0 || !detail::g_lines_written.empty() || g_pointer_taken) {
        for (ScreenWatch* w = g_watches; w != nullptr; w = w->next_) {
            w->seen_.chunks |= detail::g_screen_written;
            w->seen_.lines.take_in(detail::g_lines_written);
            w->seen_.pointer_taken |= g_pointer_taken;
        }
        detail::g_screen_written = 0;
        detail::g_lines_written = {};
        g_pointer_taken = false;
    }
    return std::exchange(seen_, ScreenWrites{});
}

HostTurn::HostTurn() { ++g_host_turns; }
HostTurn::~HostTurn() { --g_host_turns; }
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
    // A far pointer into screen memory is the driver's or the disk's to
    // write through: what it reaches counts as written.
    if (std::size_t reach = len > 0 ? len : b.size - ofs; b.base == g_screen && reach > 0)
        mark_screen_written(ofs, reach);
    return b.base + ofs;
}

void reset_memory() {
    std::memset(g_vectors, 0, sizeof g_vectors);
    mark_all_screen_written();
    g_table.count = 0;
}

}  // namespace platform
