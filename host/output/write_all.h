// Writing a whole buffer to a file descriptor.
#pragma once

#include <cstddef>

namespace host {

// Writes all `n` bytes, going on after a signal interrupts a write and
// after a write that takes only part of them. Gives 0 when all are written,
// else the errno of the write that failed (ENOSPC when a write takes
// nothing, as a full disk does).
int write_all(int fd, const void* bytes, std::size_t n);

}  // namespace host
