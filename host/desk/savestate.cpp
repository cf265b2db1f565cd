// The table of what a save state holds, and copying it out and back.
#include "host/desk/savestate.h"

#include <cstring>

#include "editor/command/mosaiko1.h"
#include "editor/command/palette.h"
#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "files/files.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos/dosfile.h"
#include "platform/gfxdriver.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace host::desk {
namespace {

// Points at the live variable, not a copy, and takes its size from its type; an array passed here
// binds as a whole, so all its elements count. The bytes are later copied raw with memcpy, so T
// must hold its data in itself: of a vector, only the handle would be saved, not the elements.
template <typename T>
Region field(const char* name, T& value, bool makes_step = true) {
    return {name, reinterpret_cast<uint8_t*>(&value), sizeof value, makes_step};
}

// Field by field, so that no padding between members takes part in the
// comparison of two states.
std::vector<Region> make_regions() {
    auto& display = platform::display();
    auto& driver = platform::gfxdriver::state();
    auto& console = platform::crt::state();
    auto& bios = platform::video_bios::state();
    auto& segments = platform::segment_table();
    // The order here is the layout of every image, which carries no names or offsets of its own;
    // an image fits only the table it was captured with. A variable left out is neither compared
    // nor put back by an undo.
    return {
        // The machine.
        {"screen memory", platform::screen_memory(), platform::kScreenBytes},
        {"interrupt vectors", platform::vector_table(), platform::kVectorTableBytes},
        field("display mode", display.mode),
        field("palette registers", display.palette),
        field("driver installed", driver.installed),
        field("driver colour", driver.colour),
        field("driver pen", driver.pen),
        field("driver x", driver.x),
        field("driver y", driver.y),
        field("console x", console.x),
        field("console y", console.y),
        field("console attribute", console.attr),
        field("console owes scan code", console.pending_scan),
        field("console scan code", console.scan),
        field("DIRECTVIDEO", platform::crt::DIRECTVIDEO),
        field("BIOS cursor row", bios.row),
        field("BIOS cursor column", bios.col),
        field("segment blocks", segments.blocks),
        field("segment count", segments.count),
        field("pending I/O result", platform::dos::pending_ioresult()),
        // The program.
        field("GO", editor::GO),
        field("CH", editor::CH, false),
        field("CH2", editor::CH2, false),
        field("ANS", editor::ANS),
        field("AWAITINGCOMMAND", editor::AWAITINGCOMMAND),
        field("GRIDX", editor::GRIDX),
        field("GRIDY", editor::GRIDY),
        field("CLRREGISTER", editor::CLRREGISTER),
        field("HOLDBFFR", editor::HOLDBFFR),
        field("TEXTSCREEN", editor::TEXTSCREEN),
        field("BUFFER", files::BUFFER),
        field("BUFFERT50", files::BUFFERT50),
    };
}

}  // namespace

// The table is built on the first call, and the pointers in it are used from then on, so what they
// point at must never move.
std::span<const Region> state_regions() {
    static const std::vector<Region> regions = make_regions();  // the machine's layout is fixed: found once
    return regions;
}

std::size_t state_bytes() {
    static const std::size_t total = [] {  // the machine's layout is fixed: counted once
        std::size_t n = 0;
        for (const Region& r : state_regions()) n += r.size;
        return n;
    }();
    return total;
}

// Regions are packed end to end without gaps: sizes 3 and 2 would lie at offsets 0 and 3 of a
// 5-byte image. An image that already has the right size is overwritten in place, so a reused one
// needs no new allocation.
void capture_state(StateImage& image) {
    image.resize(state_bytes());
    uint8_t* at = image.data();
    for (const Region& r : state_regions()) {
        std::memcpy(at, r.bytes, r.size);
        at += r.size;
    }
}

// The image must be state_bytes() long, as capture_state leaves it; the size is not checked here,
// and an empty one would be read past its end. Regions that make no step are written back too.
void restore_state(const StateImage& image) {
    const uint8_t* at = image.data();
    for (const Region& r : state_regions()) {
        std::memcpy(r.bytes, at, r.size);
        at += r.size;
    }
}

bool differ_in_steps(const StateImage& a, const StateImage& b) {
    std::size_t at = 0;
    for (const Region& r : state_regions()) {
        // Both images must be full size. A region that makes no step is skipped in the comparison,
        // but `at` still moves past it, or every later region would be compared at the wrong
        // offset.
        if (r.makes_step && std::memcmp(a.data() + at, b.data() + at, r.size) != 0) return true;
        at += r.size;
    }
    return false;
}

}  // namespace host::desk
