// The DOS layer's system calls, each through the fault seam, and the errno table.
#include "platform/dos/detail/doshost.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dosfile.h"

namespace platform::dos {

namespace {

Faults faults;
long bytes_accepted = 0;  // written since the faults were set

}  // namespace

void set_faults(const Faults& f) {
    faults = f;
    bytes_accepted = 0;
}

void clear_faults() { set_faults(Faults{}); }

namespace detail {

namespace {

struct ErrorMapping {
    int host;
    int16_t dos;
};

constexpr ErrorMapping kErrorTable[] = {
    {ENOENT, kFileNotFound},     {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound}, {ELOOP, kPathNotFound},
    {EINVAL, kPathNotFound},  // a name this file system cannot hold
    {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles}, {EACCES, kAccessDenied},       {EPERM, kAccessDenied},
    {EROFS, kAccessDenied},      {EISDIR, kAccessDenied},     {ETXTBSY, kAccessDenied},      {EBUSY, kAccessDenied},
    {EEXIST, kAccessDenied},     {ENOTEMPTY, kAccessDenied},  {EXDEV, kAccessDenied},        {ENXIO, kInvalidDrive},
    {ENODEV, kInvalidDrive},     {ENOSPC, kDiskWrite},        {EDQUOT, kDiskWrite},
};

// Bytes the seam still lets through, capped at `n`.
std::size_t allowance(std::size_t n) {
    if (faults.write_limit < 0) return n;
    long left = std::max(0L, faults.write_limit - bytes_accepted);
    return std::min(n, static_cast<std::size_t>(left));
}

}  // namespace

int open_existing(const char* path) {
    if (faults.open_error != 0) {
        errno = faults.open_error;
        return -1;
    }
    int fd;
    do fd = ::open(path, O_RDWR | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int open_for_overwrite(const char* path) {
    if (faults.overwrite_error != 0) {
        errno = faults.overwrite_error;
        return -1;
    }
    // Read access too where it is given, for a save in place to keep what it
    // writes over. O_NONBLOCK: a FIFO put in the file's place does not hang.
    for (int access : {O_RDWR, O_WRONLY}) {
        int fd;
        do fd = ::open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EACCES) return fd;
    }
    return -1;
}

int create_beside(const char* target, char* temp, std::size_t cap, mode_t mode) {
    if (faults.create_error != 0) {
        errno = faults.create_error;
        return -1;
    }
    // Counts on across calls and threads, so that each temporary name is new.
    static std::atomic<unsigned> serial = 0;
    const char* slash = std::strrchr(target, '/');
    int dir_len = slash ? static_cast<int>(slash - target) + 1 : 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int n = std::snprintf(temp, cap, "%.*s.mosaiko-%ld-%u.tmp", dir_len, target, static_cast<long>(::getpid()),
                              ++serial);
        if (n < 0 || static_cast<std::size_t>(n) >= cap) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR)) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::size_t read_all(int fd, void* buf, std::size_t n, int& error) {
    auto* p = static_cast<unsigned char*>(buf);
    std::size_t done = 0;
    error = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) error = errno;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

std::size_t read_some(int fd, void* buf, std::size_t n, int& error) {
    error = 0;
    for (;;) {
        ssize_t r = ::read(fd, buf, n);
        if (r >= 0) return static_cast<std::size_t>(r);
        if (errno != EINTR) {
            error = errno;
            return 0;
        }
    }
}

std::size_t write_all(int fd, const void* buf, std::size_t n, int& error) {
    const auto* p = static_cast<const unsigned char*>(buf);
    std::size_t done = 0;
    error = 0;
    while (done < n) {
        std::size_t chunk = allowance(n - done);
        if (chunk == 0) {
            error = ENOSPC;
            break;
        }
        ssize_t w = ::write(fd, p + done, chunk);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
            error = errno;
            break;
        }
        if (w == 0) {
            error = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(w);
        bytes_accepted += w;
    }
    return done;
}

int sync_file(int fd) {
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;  // EINVAL: nothing to flush on this file system
    if (faults.close_error != 0 && error == 0) error = faults.close_error;
    return error;
}

int close_file(int fd, bool sync) {
    int error = sync ? sync_file(fd) : 0;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;  // after EINTR the descriptor is gone
    if (faults.close_error != 0 && error == 0) error = faults.close_error;
    return error;
}

bool disk_full(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

int16_t io_result_of(int error, int16_t otherwise) {
    for (const ErrorMapping& m : kErrorTable)
        if (m.host == error) return m.dos;
    return otherwise;
}

}  // namespace detail

}  // namespace platform::dos
