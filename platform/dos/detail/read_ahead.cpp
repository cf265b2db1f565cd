// Reading a file a page at a time and handing it out as the program asks.
#include "platform/dos/detail/read_ahead.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/detail/doshost.h"

namespace platform::dos::detail {

std::size_t ReadAhead::read_on(int fd, void* buf, std::size_t n, int& error) {
    auto* p = static_cast<unsigned char*>(buf);
    std::size_t done = 0;
    error = 0;
    while (done < n) {
        if (next_ == end_) {
            clear();
            // A transfer of a page or more goes to the file straight.
            if (n - done >= kBytes) return done + read_all(fd, p + done, n - done, error);
            const std::size_t got = read_some(fd, bytes_, kBytes, error);
            if (got == 0) break;  // the end of the file, or the error
            end_ = got;
        }
        const std::size_t take = std::min(n - done, end_ - next_);
        std::memcpy(p + done, bytes_ + next_, take);
        next_ += take;
        done += take;
    }
    return done;
}

int ReadAhead::give_back(int fd) {
    const auto ahead = static_cast<off_t>(end_ - next_);
    clear();
    if (ahead == 0) return 0;
    return ::lseek(fd, -ahead, SEEK_CUR) < 0 ? errno : 0;
}

}  // namespace platform::dos::detail
