// The undo history: one full image where it stands, differences elsewhere.
#include "host/desk/history.h"

#include <cstring>
#include <utility>

namespace host::desk {
namespace {

// A run is its offset (4 bytes), its length (2) and the XOR of its bytes;
// equal bytes shorter than a run's header between two changes are taken
// into one run rather than costing a header of their own.
constexpr std::size_t kRunHeader = 6;
constexpr std::size_t kLongestRun = 0xFFFF;

void put_run(std::vector<uint8_t>& out, std::size_t offset, const uint8_t* a, const uint8_t* b, std::size_t n) {
    uint8_t header[kRunHeader] = {
        static_cast<uint8_t>(offset),       static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset >> 16),
        static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(n),           static_cast<uint8_t>(n >> 8),
    };
    out.insert(out.end(), header, header + kRunHeader);
    for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(a[k] ^ b[k]));
}

// The first offset from `at` where the images differ, or `size`.
std::size_t next_difference(const uint8_t* a, const uint8_t* b, std::size_t at, std::size_t size) {
    constexpr std::size_t kWord = sizeof(uint64_t);
    while (at + kWord <= size) {
        uint64_t x, y;
        std::memcpy(&x, a + at, kWord);
        std::memcpy(&y, b + at, kWord);
        if (x != y) break;
        at += kWord;
    }
    while (at < size && a[at] == b[at]) ++at;
    return at;
}

}  // namespace

History::History(std::size_t max_steps) : max_steps_(max_steps) {}

void History::make_delta(Delta& delta) const {
    const uint8_t* a = here_.data();
    const uint8_t* b = live_.data();
    const std::size_t size = here_.size();
    std::size_t at = next_difference(a, b, 0, size);
    while (at < size) {
        std::size_t end = at + 1;  // one past the last differing byte taken
        for (std::size_t probe = end; probe < size && end - at < kLongestRun;) {
            std::size_t next = next_difference(a, b, probe, size);
            if (next == size || next - end > kRunHeader || next + 1 - at > kLongestRun) break;
            end = next + 1;
            probe = end;
        }
        put_run(delta.runs, at, a + at, b + at, end - at);
        at = next_difference(a, b, end, size);
    }
}

void History::apply(const Delta& delta) {
    const uint8_t* p = delta.runs.data();
    const uint8_t* end = p + delta.runs.size();
    while (p < end) {
        std::size_t offset = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
        std::size_t n = p[4] | p[5] << 8;
        p += kRunHeader;
        for (std::size_t k = 0; k < n; ++k) here_[offset + k] ^= p[k];
        p += n;
    }
    restore_state(here_);
}

bool History::record() {
    capture_state(live_);
    if (here_.empty()) {  // the first state: nothing to tell it from
        here_ = live_;
        return true;
    }
    if (here_ == live_ || !differ_in_steps(here_, live_)) return false;
    while (deltas_.size() > position_) deltas_.pop_back();
    Delta delta;
    make_delta(delta);
    delta.runs.shrink_to_fit();
    deltas_.push_back(std::move(delta));
    ++position_;
    here_.swap(live_);
    if (deltas_.size() > max_steps_) {
        deltas_.pop_front();
        --position_;
    }
    return true;
}

bool History::undo() {
    if (position_ == 0) return false;
    apply(deltas_[--position_]);
    return true;
}

bool History::redo() {
    if (position_ == deltas_.size()) return false;
    apply(deltas_[position_++]);
    return true;
}

}  // namespace host::desk
