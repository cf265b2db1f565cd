// Whole-file reads and writes for the converter.
#include "host/convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "host/output/ascii.h"
#include "platform/dos/replace.h"

namespace host::convert {
namespace {

// The buffer of this size is allocated once per call of read_whole, on the heap, and reused for
// each read.
constexpr std::size_t kReadChunk = 1 << 16;

std::string reason(int error) { return std::strerror(error); }

// Flushes wait on the disk, not the processor: many more of them at once
// than there are cores let the file system take them in few journal commits.
constexpr unsigned kFlushThreads = 64;

// Inputs a thread is given at the least, so that a small batch is not spread
// thinner than starting a thread is worth.
constexpr std::size_t kIndicesPerThread = 64;

void (*commit_hook)(CommitPoint) = nullptr;

void at(CommitPoint point) {
    if (commit_hook != nullptr) commit_hook(point);
}

// Flushes a closed file to the disk by its name. Gives 0 or the errno.
int flush_file(const std::string& path) {
    int fd = -1;
    for (int access : {O_RDONLY, O_WRONLY}) {  // a file that may only be written keeps its mode
        fd = ::open(path.c_str(), access | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 || errno != EACCES) break;
    }
    if (fd < 0) return errno;
    int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;  // EINVAL: nothing to flush on this file system
    ::close(fd);
    return error;
}

// Swaps two names, where the file system can; the old file then stays under
// the temporary name until the whole group is in place.
bool swap_names(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else  // the page's C library: its files are in memory, and a rename there does not fail halfway
    (void)a;
    (void)b;
    return false;
#endif
}

std::string folder_of(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

unsigned worker_threads(std::size_t n) {
    std::size_t wanted = (n + kIndicesPerThread - 1) / kIndicesPerThread;
    return static_cast<unsigned>(std::clamp<std::size_t>(wanted, 1, std::max(1U, std::thread::hardware_concurrency())));
}

void for_each_index(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& work) {
#ifdef __EMSCRIPTEN__
    threads = 1;  // the page is built without threads
#endif
    std::atomic<std::size_t> next = 0;
    auto loop = [&] {
        for (std::size_t k; (k = next++) < n;) work(k);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, n); ++t) helpers.emplace_back(loop);
    loop();
    for (std::thread& t : helpers) t.join();
}

void set_commit_hook(void (*hook)(CommitPoint)) { commit_hook = hook; }

OutputBatch::OutputBatch(std::size_t groups) : groups_(groups) {}

OutputBatch::~OutputBatch() {
    for (auto& group : groups_)
        for (Staged& s : group)
            if (!s.temp.empty()) ::unlink(s.temp.c_str());
}

bool OutputBatch::stage(std::size_t slot, const std::vector<Output>& group, std::string& failed, std::string& why) {
    std::vector<Staged>& staged = groups_[slot];
    platform::dos::Replacement r;
    auto give_up = [&](const std::string& path, int error) {
        for (Staged& s : staged)
            if (!s.temp.empty()) ::unlink(s.temp.c_str());
        staged.clear();
        failed = path;
        why = "cannot write: " + reason(error);
        return false;
    };
    for (const Output& out : group) {
        if (int error = r.begin(out.path.c_str())) return give_up(out.path, error);
        int error = 0;
        const std::vector<uint8_t>& bytes = *out.bytes;
        if (r.write(bytes.data(), bytes.size(), error) < bytes.size()) {
            r.abandon();
            return give_up(out.path, error);
        }
        bool replacing = r.replacing();
        if (int error = r.finish_unflushed()) return give_up(out.path, error);
        staged.push_back({r.temp(), r.target(), replacing});
    }
    return true;
}

bool OutputBatch::put_in_place(std::vector<Staged>& group, std::string& failed, std::string& why) {
    std::size_t placed = 0;
    int error = 0;
    for (; placed < group.size() && error == 0; ++placed) {
        Staged& s = group[placed];
        if (s.temp.empty()) continue;
        s.exchanged = s.replacing && swap_names(s.temp, s.target);
        if (!s.exchanged && ::rename(s.temp.c_str(), s.target.c_str()) != 0) error = errno;
    }
    if (error == 0) {
        for (Staged& s : group)
            if (s.exchanged) ::unlink(s.temp.c_str());  // the old file
        for (Staged& s : group) s.temp.clear();
        return true;
    }
    // The one that failed is still under its temporary name; those before it
    // go back: an old file where there was one, no file where there was none.
    failed = group[--placed].target;
    why = "cannot write: " + reason(error);
    while (placed-- > 0) {
        Staged& s = group[placed];
        if (s.temp.empty()) continue;
        if (s.exchanged) swap_names(s.temp, s.target);
        else if (!s.replacing) ::rename(s.target.c_str(), s.temp.c_str());
    }
    return false;
}

std::vector<OutputBatch::Failure> OutputBatch::commit() {
    std::vector<Failure> failures;
    std::vector<std::pair<std::size_t, const Staged*>> files;
    for (std::size_t g = 0; g < groups_.size(); ++g)
        for (const Staged& s : groups_[g])
            if (!s.temp.empty()) files.emplace_back(g, &s);
    at(CommitPoint::BeforeFlush);
    std::vector<int> errors(files.size(), 0);
    for_each_index(files.size(), kFlushThreads, [&](std::size_t k) { errors[k] = flush_file(files[k].second->temp); });
    std::vector<bool> unflushed(groups_.size(), false);
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (errors[k] == 0 || unflushed[files[k].first]) continue;
        unflushed[files[k].first] = true;
        failures.push_back({files[k].first, files[k].second->target, "cannot write: " + reason(errors[k])});
    }
    at(CommitPoint::BeforeRenames);
    std::set<std::string> folders;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (unflushed[g]) continue;  // its new files go with the batch
        Failure f{g, {}, {}};
        if (!put_in_place(groups_[g], f.path, f.why)) failures.push_back(f);
        for (const Staged& s : groups_[g]) folders.insert(folder_of(s.target));
    }
    // The renames themselves on the disk.
    for (const std::string& folder : folders) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
    std::sort(failures.begin(), failures.end(), [](const Failure& a, const Failure& b) { return a.slot < b.slot; });
    return failures;
}

bool write_together(const std::vector<Output>& outputs, std::string& failed, std::string& why) {
    OutputBatch batch(1);
    if (!batch.stage(0, outputs, failed, why)) return false;
    std::vector<OutputBatch::Failure> failures = batch.commit();
    if (failures.empty()) return true;
    failed = failures[0].path;
    why = failures[0].why;
    return false;
}

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    // One output is a group of one; its failed path is dropped because the caller already knows
    // it.
    std::string failed;
    return write_together({{path, &bytes}}, failed, why);
}

// stat follows symbolic links, so a link and its target give one entry. A path that cannot be
// examined is left out without a word.
void InputFiles::add(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) ids_.insert({st.st_dev, st.st_ino});
}

// A path that does not exist yet gives false, so a new output never counts as an input.
bool InputFiles::contains(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && ids_.count({st.st_dev, st.st_ino}) != 0;
}

std::string clash_key(const std::string& path) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ascii::lowered((ec ? std::filesystem::path(path) : whole).lexically_normal().string());
}

bool same_file(const std::string& a, const std::string& b) {
    InputFiles one;
    one.add(a);
    return one.contains(b);
}

bool read_whole(const std::string& path, std::size_t most, std::vector<uint8_t>& bytes, std::string& why) {
    // O_NONBLOCK: a FIFO is found out below instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot be read: " + reason(errno);
        return false;
    }
    struct stat st;
    // Asks about the open descriptor and not the path, so the file checked is the very one read
    // below.
    int refusal = ::fstat(fd, &st) != 0 ? errno : 0;
    if (refusal != 0 || !S_ISREG(st.st_mode)) {
        why = "cannot be read: " + (refusal != 0 ? reason(refusal) : std::string("not a regular file"));
        ::close(fd);
        return false;
    }
    bytes.clear();
    auto chunk = std::make_unique<uint8_t[]>(kReadChunk);
    int error = 0;
    while (error == 0 && bytes.size() <= most) {
        // With most = 100000 the reads ask for 65536 and then 34465 bytes; at 100001 bytes the
        // loop ends.
        std::size_t want = std::min(kReadChunk, most + 1 - bytes.size());
        ssize_t n = ::read(fd, chunk.get(), want);
        if (n > 0) bytes.insert(bytes.end(), chunk.get(), chunk.get() + n);
        else if (n == 0) break;
        else if (errno != EINTR) error = errno;
    }
    ::close(fd);
    if (error != 0) {
        why = "cannot be read: " + reason(error);
        return false;
    }
    return true;
}

}  // namespace host::convert
