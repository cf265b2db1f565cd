// Writing a whole buffer, retrying after signals and short writes.
#include "host/output/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace host {

int write_all(int fd, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const char*>(bytes);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return ENOSPC;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

}  // namespace host
