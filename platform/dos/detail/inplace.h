// A save written straight into the old file, for a file that may be written
// to in a folder that may not: the file is never truncated first, and the
// bytes written over are kept so that a failed save can put them back.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace platform::dos::detail {

class InPlaceSave {
public:
    // Takes the old file, open for writing at its start, of `old_size` bytes.
    void begin(int fd, off_t old_size);
    int fd() const { return fd_; }

    // Writes after what was written so far, first keeping the old bytes this
    // covers. Gives the bytes written; when short, `error` says why.
    std::size_t write(const void* buf, std::size_t n, int& error);

    // Flushes, cuts the file to the new length and closes it. Gives false,
    // with the old contents put back as far as they still can be, when any
    // of that fails.
    bool finish();

    // Puts the old bytes back, restores the old length and closes the file.
    void abandon();

private:
    bool restore();
    void close_and_forget();

    int fd_ = -1;
    off_t old_size_ = 0;
    off_t written_ = 0;
    std::vector<unsigned char> overwritten_;  // the old file's first `written_` bytes, as far as it had them
};

}  // namespace platform::dos::detail
