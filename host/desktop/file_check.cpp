// Checking a keys file, in parts at once when it is long.
#include "host/desktop/file_check.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace host {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// A part is worth its thread from this many bytes on.
constexpr std::size_t kLeastPart = 256 * 1024;
constexpr std::size_t kMostParts = 8;
// How far past a part's even share its start is looked for; a part that
// finds no '>' so far is joined to the one before.
constexpr std::size_t kStartSearch = 4096;

// Up to n bytes at `at`, going on after a signal; -1 with errno on a fault.
ssize_t read_at(int fd, char* buf, std::size_t n, std::size_t at) {
    for (;;) {
        ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(at));
        if (got >= 0 || errno != EINTR) return got;
    }
}

struct Part {
    Part(std::size_t from, std::size_t to, std::size_t most) : from(from), to(to), reader(false, from), kept(most) {}
    std::size_t from, to;
    ScriptReader reader;
    KeptKeys kept;
    int read_error = 0;
    bool good = true;
};

// Reads and checks one part. The keys kept by all parts together are
// counted in `kept_total`: past `most`, every part stops keeping.
void check_part(int fd, Part& part, std::atomic<std::size_t>& kept_total, std::size_t most) {
    std::vector<char> buf(kPiece);
    for (std::size_t at = part.from; at < part.to;) {
        const ssize_t n = read_at(fd, buf.data(), std::min(kPiece, part.to - at), at);
        if (n < 0) {
            part.read_error = errno;
            return;
        }
        if (n == 0) return;  // the file is shorter now than it was
        const std::size_t before = part.kept.keys.size();
        if (!part.reader.check({buf.data(), static_cast<std::size_t>(n)}, part.kept)) {
            part.good = false;
            return;
        }
        if (part.kept.whole) {
            const std::size_t added = part.kept.keys.size() - before;
            if (kept_total.fetch_add(added) + added > most) part.kept.give_up();
        }
        at += static_cast<std::size_t>(n);
    }
}

// Where the part after `near` starts: just past the first '>' from there,
// or 0 when there is none near (or the file cannot be read there; the
// part before then reads on, and meets the fault itself).
std::size_t start_after_close(int fd, std::size_t near, std::size_t size) {
    char window[kStartSearch];
    const ssize_t n = read_at(fd, window, std::min(kStartSearch, size - near), near);
    if (n <= 0) return 0;
    const auto* close = static_cast<const char*>(std::memchr(window, '>', static_cast<std::size_t>(n)));
    return close == nullptr ? 0 : near + static_cast<std::size_t>(close - window) + 1;
}

}  // namespace

std::size_t check_parts_for(std::size_t size) {
    if (size < kCheckInPartsFrom) return 1;
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(size / kLeastPart, std::size_t{1}, std::min(kMostParts, processors));
}

FileCheck check_file(int fd, std::size_t size, std::size_t parts, std::size_t most_kept) {
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < parts; ++k) {
        const std::size_t start = start_after_close(fd, size / parts * k, size);
        if (start > starts.back() && start < size) starts.push_back(start);
    }
    std::vector<Part> checks;
    checks.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // The last part reads to the file's end, wherever that is by now.
        const bool last = k + 1 == starts.size();
        checks.emplace_back(starts[k], last ? SIZE_MAX : starts[k + 1], most_kept);
        // No more keys than characters: the keys are kept without growing.
        checks.back().kept.keys.reserve(std::min(most_kept, (last ? size : starts[k + 1]) - starts[k]));
    }
    std::atomic<std::size_t> kept_total{0};
    {
        // A part that gets no thread of its own (the system has none to
        // give) is checked here after the first.
        std::vector<std::size_t> here{0};
        std::vector<std::jthread> threads;
        for (std::size_t k = 1; k < checks.size(); ++k) {
            try {
                threads.emplace_back([&, k] { check_part(fd, checks[k], kept_total, most_kept); });
            } catch (const std::system_error&) {
                here.push_back(k);
            }
        }
        for (std::size_t k : here) check_part(fd, checks[k], kept_total, most_kept);
    }

    FileCheck check;
    for (Part& part : checks) {
        if (part.read_error != 0) {
            check.read_error = part.read_error;
            return check;
        }
        if (!part.good) {
            check.fault = part.reader.error();
            return check;
        }
        check.names_undo = check.names_undo || part.reader.names_undo();
    }
    if (!checks.back().reader.finish()) {
        check.fault = checks.back().reader.error();
        return check;
    }
    check.good = true;
    check.keys_alone = kept_total.load() <= most_kept &&
                       std::all_of(checks.begin(), checks.end(), [](const Part& p) { return p.kept.whole; });
    if (check.keys_alone)
        for (Part& part : checks) check.keys.push_back(std::move(part.kept.keys));
    return check;
}

}  // namespace host
