// The undo history: one full image where it stands, differences elsewhere.
#include "host/desk/history.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace host::desk {
namespace {

// A run is its offset (4 bytes), its length (2) and the XOR of its bytes;
// equal bytes shorter than a run's header between two changes are taken
// into one run rather than costing a header of their own.
constexpr std::size_t kRunHeader = 6;
constexpr std::size_t kLongestRun = 0xFFFF;

// Whether n bytes are the same in both: a few loads for the machine's many
// small fields, the library's compare for the rest.
bool same(const uint8_t* a, const uint8_t* b, std::size_t n) {
    if (n == 1) return *a == *b;
    if (n == 2 || n == 4 || n == 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a, n);
        std::memcpy(&y, b, n);
        return x == y;
    }
    return std::memcmp(a, b, n) == 0;
}

// The first offset from `at` where the two differ, or `size`. Equal blocks
// are passed over by the library's compare, many times faster than a word
// at a time, and the difference found within.
std::size_t first_difference(const uint8_t* a, const uint8_t* b, std::size_t at, std::size_t size) {
    constexpr std::size_t kBlock = 64;
    while (at + kBlock <= size && std::memcmp(a + at, b + at, kBlock) == 0) at += kBlock;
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

// The same from `at`, when a change was just found before it: the next
// eight bytes are looked at as one word first, and the first of them that
// differs is found from the word's XOR.
std::size_t next_change(const uint8_t* a, const uint8_t* b, std::size_t at, std::size_t size) {
    if (at + sizeof(uint64_t) <= size) {
        uint64_t x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        if (const uint64_t d = x ^ y; d != 0) {
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
            return at + static_cast<std::size_t>(bit) / 8;
        }
        at += sizeof(uint64_t);
    }
    return first_difference(a, b, at, size);
}

// The XOR of the eight bytes from `at`, as one word.
uint64_t word_xor(const uint8_t* a, const uint8_t* b, std::size_t at) {
    uint64_t x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x ^ y;
}

// Which of a word's eight bytes is the last that is not zero (d != 0).
std::size_t last_byte_set(uint64_t d) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(63 - std::countl_zero(d)) / 8;
    return 7 - static_cast<std::size_t>(std::countr_zero(d)) / 8;
}

}  // namespace

History::History(std::size_t max_steps) : max_steps_(max_steps) {}

// A run of n bytes from `offset`, which lies in changed_[span], written at
// `out`: its header, then the XOR of here_ and the machine, nothing where
// the two are the same. Returns the end of what it wrote.
uint8_t* History::put_run(uint8_t* out, std::size_t offset, std::size_t n, std::size_t span) const {
    const uint8_t header[kRunHeader] = {
        static_cast<uint8_t>(offset),       static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset >> 16),
        static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(n),           static_cast<uint8_t>(n >> 8),
    };
    std::memcpy(out, header, kRunHeader);
    out += kRunHeader;
    std::size_t done = offset;  // bytes of the run written so far end here
    for (; span < changed_.size() && changed_[span].at < offset + n; ++span) {
        const StateSpan& s = changed_[span];
        const std::size_t from = std::max(offset, s.at), to = std::min(offset + n, s.at + s.size);
        for (; done < from; ++done) out[done - offset] = 0;
        done = to;
        const uint8_t* here = here_.data() + from;
        const uint8_t* live = s.live + (from - s.at);
        uint8_t* x = out + (from - offset);
        std::size_t k = 0;
        for (; k + sizeof(uint64_t) <= to - from; k += sizeof(uint64_t)) {
            uint64_t a, b;
            std::memcpy(&a, here + k, sizeof a);
            std::memcpy(&b, live + k, sizeof b);
            a ^= b;
            std::memcpy(x + k, &a, sizeof a);
        }
        for (; from + k < to; ++k) x[k] = static_cast<uint8_t>(here[k] ^ live[k]);
    }
    for (; done < offset + n; ++done) out[done - offset] = 0;
    return out + n;
}

// The runs of the XOR of here_ and the machine, as one scan of the whole
// image would give them; only changed_ is looked at. Each differing byte
// joins the run before it when it lies at most a header's length past the
// run's end (and the run stays within the longest), or starts a new one.
// Their bytes go into runs_, which is made large enough for any runs of
// changed_ first.
std::size_t History::make_delta() {
    // A run covers differing spans and the gaps of at most a header between
    // them; each span starts at most one run.
    std::size_t most = 0;
    for (const StateSpan& s : changed_) most += s.size + 2 * kRunHeader;
    if (runs_.size() < most) runs_.resize(most);
    uint8_t* out = runs_.data();
    std::size_t start = 0, end = 0, first_span = 0;
    bool open = false;
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        const StateSpan& s = changed_[i];
        const uint8_t* here = here_.data() + s.at;
        for (std::size_t k = first_difference(here, s.live, 0, s.size); k < s.size;) {
            const std::size_t at = s.at + k;
            if (open && at - end <= kRunHeader && at + 1 - start <= kLongestRun) {
                end = at + 1;
            } else {
                if (open) out = put_run(out, start, end - start, first_span);
                open = true;
                start = at;
                end = at + 1;
                first_span = i;
            }
            // The other differing bytes of the word from here join the run
            // too (no gap in a word is longer than a header): a word at a
            // time while the run stays well short of the longest.
            if (k + sizeof(uint64_t) <= s.size && end - start + sizeof(uint64_t) <= kLongestRun) {
                end = s.at + k + last_byte_set(word_xor(here, s.live, k)) + 1;
                k = next_change(here, s.live, k + sizeof(uint64_t), s.size);
                continue;
            }
            k = next_change(here, s.live, k + 1, s.size);
        }
    }
    if (open) out = put_run(out, start, end - start, first_span);
    return static_cast<std::size_t>(out - runs_.data());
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
        if (same(here_.data() + s.at, s.live, s.size)) return true;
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
    const std::size_t bytes = make_delta();
    // Taken at its size: the history holds many.
    deltas_.push_back(Delta{{runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(bytes)}});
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
