// The reads of a file opened by RESET, through a buffer of one page: the
// program reads a word-array file two bytes at a time, and a system call for
// each record cost more than the rest of the load together. What a read
// hands over is what reading the file straight would have handed over.
#pragma once

#include <cstddef>
#include <cstring>

namespace platform::dos::detail {

class ReadAhead {
public:
    // Up to n bytes from the file's position on, as read_all gives them: all
    // n, or fewer at the end of the file or when `error` (an errno) stopped
    // the transfer.
    std::size_t read(int fd, void* buf, std::size_t n, int& error) {
        if (n <= end_ - next_) {  // most records: from the page already read
            std::memcpy(buf, bytes_ + next_, n);
            next_ += n;
            error = 0;
            return n;
        }
        return read_on(fd, buf, n, error);
    }

    // Before a write: moves the host's position back over the bytes read
    // ahead and not yet handed over, so that the write lands where the
    // program's reads stopped, and forgets them. Gives 0 or the errno.
    int give_back(int fd);

    // Forgets what was read ahead, for a file closed or opened afresh.
    void clear() { next_ = end_ = 0; }

private:
    // The same, when the page read ahead does not hold all n bytes.
    std::size_t read_on(int fd, void* buf, std::size_t n, int& error);

    static constexpr std::size_t kBytes = 4096;

    unsigned char bytes_[kBytes];
    std::size_t next_ = 0;  // the first byte not yet handed over
    std::size_t end_ = 0;   // the end of the bytes read ahead
};

}  // namespace platform::dos::detail
