// The table of what a save state holds, and copying it out and back.
#include "host/desk/savestate.h"

#include <algorithm>
#include <bit>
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

template <typename T>
Region field(const char* name, T& value, bool makes_step = true, Watch watch = Watch::Compared) {
    return {name, reinterpret_cast<uint8_t*>(&value), sizeof value, makes_step, watch};
}

// Field by field, so that no padding between members takes part in the
// comparison of two states.
std::vector<Region> make_regions() {
    auto& display = platform::display();
    auto& driver = platform::gfxdriver::state();
    auto& console = platform::crt::state();
    auto& bios = platform::video_bios::state();
    auto& segments = platform::segment_table();
    return {
        // The machine. Screen memory comes first (spans_to_compare counts on it).
        {"screen memory", platform::screen_bytes(), platform::kScreenBytes, true, Watch::ScreenWrites},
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
        field("HOLDBFFR", editor::HOLDBFFR, true, Watch::ScreenCopy),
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

namespace {

// Screen memory a chunk at a time, each chunk that changes marked.
void restore_screen(uint8_t* screen, const uint8_t* image) {
    for (std::size_t at = 0; at < platform::kScreenBytes; at += platform::kScreenChunkBytes) {
        if (std::memcmp(screen + at, image + at, platform::kScreenChunkBytes) == 0) continue;
        std::memcpy(screen + at, image + at, platform::kScreenChunkBytes);
        platform::mark_screen_written(at, platform::kScreenChunkBytes);
    }
}

}  // namespace

void restore_state(const StateImage& image) {
    const uint8_t* at = image.data();
    for (const Region& r : state_regions()) {
        switch (r.watch) {
            case Watch::Compared: std::memcpy(r.bytes, at, r.size); break;
            case Watch::ScreenWrites: restore_screen(r.bytes, at); break;
            case Watch::ScreenCopy:
                // Its watchers look at it only after a pointer to screen memory was taken.
                if (std::memcmp(r.bytes, at, r.size) != 0) {
                    std::memcpy(r.bytes, at, r.size);
                    platform::mark_all_screen_written();
                }
                break;
        }
        at += r.size;
    }
}

namespace {

// The screen's spans: a line of the box at a time, or, when chunks were
// written as well, the chunks with the box's lines among them.
void screen_spans(const platform::ScreenWrites& written, std::size_t at, const Region& r,
                  std::vector<StateSpan>& spans) {
    using namespace platform;
    LineBox box = written.lines;
    uint64_t chunks = written.chunks;
    if (!box.empty()) {
        // The drawing's windows may reach past a line's end, writing back
        // what they read there: only the line's own bytes can change.
        box.first_byte = std::max(box.first_byte, 0);
        box.last_byte = std::min(box.last_byte, kGraphicsLineBytes - 1);
        box.first_line = std::max(box.first_line, 0);
        box.last_line = std::min(box.last_line, kGraphicsHeight - 1);
    }
    if (!box.empty() && box.first_byte <= box.last_byte) {
        const int across = box.last_byte - box.first_byte + 1;
        const auto bytes = static_cast<std::size_t>(across);
        if (chunks == 0) {
            // In the image's order: bank by bank, each bank's lines down.
            for (int bank = 0; bank < kGraphicsBanks; ++bank) {
                int y = box.first_line + (bank - box.first_line % kGraphicsBanks + kGraphicsBanks) % kGraphicsBanks;
                for (; y <= box.last_line; y += kGraphicsBanks) {
                    const std::size_t from =
                        kLineStart[static_cast<std::size_t>(y)] + static_cast<std::size_t>(box.first_byte);
                    spans.push_back({at + from, r.bytes + from, bytes, r.makes_step});
                }
            }
            return;
        }
        for (int y = box.first_line; y <= box.last_line; ++y) {
            const std::size_t from = kLineStart[static_cast<std::size_t>(y)] + static_cast<std::size_t>(box.first_byte);
            const std::size_t first = from / kScreenChunkBytes, last = (from + bytes - 1) / kScreenChunkBytes;
            chunks |= (uint64_t{2} << last) - (uint64_t{1} << first);
        }
    }
    // A span for each run of written chunks.
    while (chunks != 0) {
        const auto first = static_cast<std::size_t>(std::countr_zero(chunks));
        const auto run = static_cast<std::size_t>(std::countr_one(chunks >> first));
        const std::size_t from = first * kScreenChunkBytes;
        spans.push_back({at + from, r.bytes + from, run * kScreenChunkBytes, r.makes_step});
        chunks = run + first >= kScreenChunks ? 0 : chunks >> (first + run) << (first + run);
    }
}

}  // namespace

namespace {

// The spans of the regions other than screen memory, which comes first in
// the image: those compared every time, and with them the copy of the
// screen. Neighbours in the image that are neighbours in memory too (the
// fields of one structure) are one span.
struct FixedSpans {
    std::vector<StateSpan> compared, with_copy;
};

void add_span(std::vector<StateSpan>& spans, const StateSpan& s) {
    if (!spans.empty()) {
        StateSpan& last = spans.back();
        if (last.at + last.size == s.at && last.live + last.size == s.live && last.makes_step == s.makes_step) {
            last.size += s.size;
            return;
        }
    }
    spans.push_back(s);
}

const FixedSpans& fixed_spans() {
    static const FixedSpans spans = [] {  // the machine's layout is fixed: found once
        FixedSpans f;
        std::size_t at = 0;
        for (const Region& r : state_regions()) {
            const StateSpan s{at, r.bytes, r.size, r.makes_step};
            at += r.size;
            if (r.watch == Watch::ScreenWrites) continue;
            if (r.watch == Watch::Compared) add_span(f.compared, s);
            add_span(f.with_copy, s);
        }
        return f;
    }();
    return spans;
}

}  // namespace

void spans_to_compare(const platform::ScreenWrites& written, std::vector<StateSpan>& spans) {
    const Region& screen = state_regions().front();
    screen_spans(written, 0, screen, spans);
    const FixedSpans& fixed = fixed_spans();
    const std::vector<StateSpan>& rest = written.pointer_taken ? fixed.with_copy : fixed.compared;
    spans.insert(spans.end(), rest.begin(), rest.end());
}

void restore_written(const StateImage& image, const platform::ScreenWrites& written) {
    thread_local std::vector<StateSpan> spans;  // sized once for the largest restore
    spans.clear();
    spans_to_compare(written, spans);
    // Copied without comparing first, which costs as much as the copy: what
    // is marked may be more than what changed, never less.
    for (const StateSpan& s : spans) {
        std::memcpy(const_cast<uint8_t*>(s.live), image.data() + s.at, s.size);
        if (s.at < platform::kScreenBytes) platform::mark_screen_written(s.at, s.size);  // screen memory comes first
    }
    // With a pointer taken the program's copy of the screen came back too,
    // which its watchers look at only after one.
    if (written.pointer_taken) platform::mark_all_screen_written();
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
