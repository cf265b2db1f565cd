// Saving into the old file itself, undoably: keep what is written over, cut
// the file only once everything new is on the disk.
#include "platform/dos/detail/inplace.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/detail/doshost.h"

namespace platform::dos::detail {

namespace {

// pread/pwrite of all n bytes at `at`, retrying partial transfers; false on
// an error or an early end.
bool read_at(int fd, unsigned char* p, std::size_t n, off_t at) {
    while (n > 0) {
        ssize_t r = ::pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r, n -= static_cast<std::size_t>(r), at += r;
    }
    return true;
}

bool write_at(int fd, const unsigned char* p, std::size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= static_cast<std::size_t>(w), at += w;
    }
    return true;
}

}  // namespace

void InPlaceSave::begin(int fd, off_t old_size) {
    fd_ = fd;
    old_size_ = old_size;
    written_ = 0;
    overwritten_.clear();
}

std::size_t InPlaceSave::write(const void* buf, std::size_t n, int& error) {
    if (written_ < old_size_) {
        std::size_t keep = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(n), old_size_ - written_));
        std::size_t at = overwritten_.size();
        overwritten_.resize(at + keep);
        if (!read_at(fd_, overwritten_.data() + at, keep, written_)) {
            error = errno != 0 ? errno : EIO;
            overwritten_.resize(at);
            return 0;
        }
    }
    std::size_t done = write_all(fd_, buf, n, error);
    written_ += static_cast<off_t>(done);
    return done;
}

// Writing the old bytes back needs no room the file did not have already,
// so it goes straight to the host, past the full-disk seam.
bool InPlaceSave::restore() {
    bool ok = write_at(fd_, overwritten_.data(), overwritten_.size(), 0);
    ok = ::ftruncate(fd_, old_size_) == 0 && ok;
    return ::fsync(fd_) == 0 && ok;
}

void InPlaceSave::close_and_forget() {
    close_file(fd_, false);
    fd_ = -1;
    overwritten_.clear();
    overwritten_.shrink_to_fit();
}

bool InPlaceSave::finish() {
    // Everything new is flushed before the old tail goes, so a failure up to
    // the cut leaves all that is needed to put the old file back. After the
    // cut the old tail is gone: the file then keeps the new bytes.
    bool ok = sync_file(fd_) == 0, cut = false;
    if (ok && written_ < old_size_) {
        cut = ::ftruncate(fd_, written_) == 0;
        ok = cut && sync_file(fd_) == 0;
    }
    if (!ok && !cut) restore();
    close_and_forget();
    return ok;
}

void InPlaceSave::abandon() {
    restore();
    close_and_forget();
}

}  // namespace platform::dos::detail
