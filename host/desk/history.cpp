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

// The eight bytes from `at` of each, as one word.
uint64_t word_at(const uint8_t* p, std::size_t at) {
    uint64_t w;
    std::memcpy(&w, p + at, sizeof w);
    return w;
}

// The XOR of the eight bytes from `at`, as one word.
uint64_t word_xor(const uint8_t* a, const uint8_t* b, std::size_t at) { return word_at(a, at) ^ word_at(b, at); }

// Spans up to this long are compared a word at a time here, without the
// call into the library, which costs more than they do.
constexpr std::size_t kShortSpan = 64;

// Whether n bytes are the same in both: a few loads for the machine's many
// small fields and the screen's short lines, the library's compare for the
// rest. A span of eight bytes or more ends with a word that may overlap the
// one before it.
inline bool same(const uint8_t* a, const uint8_t* b, std::size_t n) {
    if (n > kShortSpan) return std::memcmp(a, b, n) == 0;
    if (n < sizeof(uint64_t)) {
        for (std::size_t k = 0; k < n; ++k)
            if (a[k] != b[k]) return false;
        return true;
    }
    uint64_t d = word_xor(a, b, n - sizeof(uint64_t));
    for (std::size_t k = 0; k + sizeof(uint64_t) <= n; k += sizeof(uint64_t)) d |= word_xor(a, b, k);
    return d == 0;
}

// Which of a word's eight bytes is the first that is not zero (d != 0).
std::size_t first_byte_set(uint64_t d) {
    if constexpr (std::endian::native == std::endian::little) return static_cast<std::size_t>(std::countr_zero(d)) / 8;
    return static_cast<std::size_t>(std::countl_zero(d)) / 8;
}

// The first offset from `at` where the two differ, or `size`. Equal blocks
// are passed over by the library's compare, many times faster than a word
// at a time, and the difference found within; the bytes short of a word at
// the end are looked at in the last word, when there is one.
[[gnu::always_inline]] inline std::size_t first_difference(const uint8_t* a, const uint8_t* b, std::size_t at,
                                                           std::size_t size) {
    constexpr std::size_t kBlock = 64;
    while (at + kBlock <= size && std::memcmp(a + at, b + at, kBlock) == 0) at += kBlock;
    constexpr std::size_t kWord = sizeof(uint64_t);
    for (; at + kWord <= size; at += kWord)
        if (const uint64_t d = word_xor(a, b, at); d != 0) return at + first_byte_set(d);
    if (at < size && size >= kWord) {
        // The last word's bytes before `at` are left out: they may differ.
        const std::size_t last = size - kWord;
        const auto skipped = static_cast<unsigned>(at - last) * 8;
        uint64_t d = word_xor(a, b, last);
        d = std::endian::native == std::endian::little ? d >> skipped : d << skipped;
        return d != 0 ? at + first_byte_set(d) : size;
    }
    while (at < size && a[at] == b[at]) ++at;
    return at;
}

// The same from `at`, when a change was just found before it: the next
// eight bytes are looked at as one word first, and the first of them that
// differs is found from the word's XOR.
[[gnu::always_inline]] inline std::size_t next_change(const uint8_t* a, const uint8_t* b, std::size_t at,
                                                      std::size_t size) {
    if (at + sizeof(uint64_t) <= size) {
        if (const uint64_t d = word_xor(a, b, at); d != 0) return at + first_byte_set(d);
        at += sizeof(uint64_t);
    }
    return first_difference(a, b, at, size);
}

// Which of a word's eight bytes is the last that is not zero (d != 0).
std::size_t last_byte_set(uint64_t d) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(63 - std::countl_zero(d)) / 8;
    return 7 - static_cast<std::size_t>(std::countr_zero(d)) / 8;
}

}  // namespace

History::History(std::size_t max_steps) : max_steps_(max_steps) {}

namespace {

// The XOR of n bytes of a and b, written at out: a word at a time, the last
// word overlapping the one before it (the bytes both write are the same).
void put_xor(uint8_t* out, const uint8_t* a, const uint8_t* b, std::size_t n) {
    if (n < sizeof(uint64_t)) {
        for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<uint8_t>(a[k] ^ b[k]);
        return;
    }
    auto put_word = [&](std::size_t k) {
        const uint64_t d = word_xor(a, b, k);
        std::memcpy(out + k, &d, sizeof d);
    };
    for (std::size_t k = 0; k + sizeof(uint64_t) <= n; k += sizeof(uint64_t)) put_word(k);
    put_word(n - sizeof(uint64_t));
}

// A run's header: its offset and its length.
void put_header(uint8_t* out, std::size_t offset, std::size_t n) {
    const uint8_t header[kRunHeader] = {
        static_cast<uint8_t>(offset),       static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset >> 16),
        static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(n),           static_cast<uint8_t>(n >> 8),
    };
    std::memcpy(out, header, kRunHeader);
}

}  // namespace

// The runs of the XOR of here_ and the machine, as one scan of the whole
// image would give them; only changed_ is looked at, once. Each differing
// byte joins the run before it when it lies at most a header's length past
// the run's end (and the run stays within the longest), or starts a new
// one; a run's bytes are written as it grows, zeros in a gap between two
// spans (the bytes outside them are the same). They go into runs_, which is
// made large enough for any runs of changed_ first. changed_ keeps only the
// spans that differ; `step` tells whether one of them makes a step.
std::size_t History::make_delta(bool& step) {
    // A run covers differing spans and the gaps of at most a header between
    // them; a span's runs after its first are apart by more than a header.
    // The spans do not overlap, so together they are no larger than an image.
    const std::size_t most = state_bytes() + changed_.size() * 2 * kRunHeader;
    if (runs_.size() < most) runs_.resize(most);
    uint8_t* out = runs_.data();
    uint8_t* header = nullptr;  // of the open run
    std::size_t start = 0, end = 0, kept = 0;
    step = false;
    for (const StateSpan& s : changed_) {
        const uint8_t* here = here_.data() + s.at;
        if (same(here, s.live, s.size)) continue;
        std::size_t k = first_difference(here, s.live, 0, s.size);
        step = step || s.makes_step;
        changed_[kept++] = s;
        while (k < s.size) {
            const std::size_t at = s.at + k;
            if (header != nullptr && at - end <= kRunHeader && at + 1 - start <= kLongestRun) {
                if (end < s.at) {  // the gap between two spans
                    std::memset(out, 0, s.at - end);
                    out += s.at - end;
                    end = s.at;
                }
            } else {
                if (header != nullptr) put_header(header, start, end - start);
                header = out;
                out += kRunHeader;
                start = end = at;
            }
            // The run grows through the span's differing bytes while each
            // lies at most a header past the last. The other differing bytes
            // of a word join it at once (no gap in a word is longer than a
            // header) while the run stays well short of the longest.
            std::size_t last = k;  // the run's last differing byte so far
            for (;;) {
                std::size_t next = last + 1;
                if (last + sizeof(uint64_t) <= s.size &&
                    s.at + last - start + kRunHeader + sizeof(uint64_t) <= kLongestRun) {
                    next = last + sizeof(uint64_t);
                    last += last_byte_set(word_xor(here, s.live, last));
                }
                k = next_change(here, s.live, next, s.size);
                if (k == s.size || k - last > kRunHeader + 1 || s.at + k + 1 - start > kLongestRun) break;
                last = k;
            }
            const std::size_t to = s.at + last + 1;
            put_xor(out, here + (end - s.at), s.live + (end - s.at), to - end);
            out += to - end;
            end = to;
        }
    }
    if (header != nullptr) put_header(header, start, end - start);
    changed_.resize(kept);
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
        // The scratch for a step's runs, made once at a size most steps fit.
        runs_.resize(2 * state_bytes());
        return true;
    }
    changed_.clear();
    spans_to_compare(watch_.take(), changed_);
    bool step = false;
    const std::size_t bytes = make_delta(step);
    if (!step) {
        // here_ stays as it was, so a span that differs in a region that
        // makes no step must be looked at again next time: the watch has
        // forgotten it, but such regions are compared whole every time.
        return false;
    }
    while (deltas_.size() > position_) deltas_.pop_back();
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
