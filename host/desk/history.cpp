// The undo history: one full image where it stands, differences elsewhere.
#include "host/desk/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host::desk {
namespace {

// A run is its offset (4 bytes), its length (2) and the XOR of its bytes;
// equal bytes shorter than a run's header between two changes are taken
// into one run rather than costing a header of their own.
constexpr std::size_t kRunHeader = 6;
constexpr std::size_t kLongestRun = 0xFFFF;

// The first offset from `at` where the two differ, or `size`.
std::size_t first_difference(const uint8_t* a, const uint8_t* b, std::size_t at, std::size_t size) {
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

// The first offset of the image from `probe` where the machine differs from
// here_, or the image's size; `span` is the first of changed_ that may hold
// it, and moves on as the probes do.
std::size_t History::next_difference(std::size_t probe, std::size_t& span) const {
    for (; span < changed_.size(); ++span) {
        const StateSpan& s = changed_[span];
        if (s.at + s.size <= probe) continue;
        const std::size_t from = probe > s.at ? probe - s.at : 0;
        const std::size_t at = first_difference(here_.data() + s.at, s.live, from, s.size);
        if (at < s.size) return s.at + at;
    }
    return here_.size();
}

// A run of n bytes from `offset`, which lies in changed_[span]: the XOR of
// here_ and the machine, nothing where the two are the same.
void History::put_run(std::vector<uint8_t>& out, std::size_t offset, std::size_t n, std::size_t span) const {
    uint8_t header[kRunHeader] = {
        static_cast<uint8_t>(offset),       static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset >> 16),
        static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(n),           static_cast<uint8_t>(n >> 8),
    };
    out.insert(out.end(), header, header + kRunHeader);
    const std::size_t base = out.size();
    out.resize(base + n);
    for (; span < changed_.size() && changed_[span].at < offset + n; ++span) {
        const StateSpan& s = changed_[span];
        const std::size_t from = std::max(offset, s.at), to = std::min(offset + n, s.at + s.size);
        for (std::size_t k = from; k < to; ++k) out[base + k - offset] = here_[k] ^ s.live[k - s.at];
    }
}

// The runs of the XOR of here_ and the machine, as one scan of the whole
// image would give them; only changed_ is looked at.
void History::make_delta(Delta& delta) const {
    const std::size_t size = here_.size();
    std::size_t span = 0;
    std::size_t at = next_difference(0, span);
    while (at < size) {
        const std::size_t first_span = span;
        std::size_t probe_span = span;
        std::size_t end = at + 1;  // one past the last differing byte taken
        for (std::size_t probe = end; probe < size && end - at < kLongestRun;) {
            std::size_t next = next_difference(probe, probe_span);
            if (next == size || next - end > kRunHeader || next + 1 - at > kLongestRun) break;
            end = next + 1;
            probe = end;
        }
        put_run(delta.runs, at, end - at, first_span);
        span = first_span;
        at = next_difference(end, span);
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
    if (here_.empty()) {  // the first state: nothing to tell it from
        watch_.take();
        capture_state(here_);
        return true;
    }
    changed_.clear();
    spans_to_compare(watch_.take(), changed_);
    // Only the spans that differ are kept; a step needs one that makes steps.
    bool step = false;
    std::erase_if(changed_, [&](const StateSpan& s) {
        if (std::memcmp(here_.data() + s.at, s.live, s.size) == 0) return true;
        step = step || s.makes_step;
        return false;
    });
    if (!step) {
        // here_ stays as it was, so a span that differs in a region that
        // makes no step must be looked at again next time: the watch has
        // forgotten it, but such regions are compared whole every time.
        return false;
    }
    while (deltas_.size() > position_) deltas_.pop_back();
    Delta delta;
    make_delta(delta);
    delta.runs.shrink_to_fit();
    deltas_.push_back(std::move(delta));
    ++position_;
    for (const StateSpan& s : changed_) std::memcpy(here_.data() + s.at, s.live, s.size);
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
