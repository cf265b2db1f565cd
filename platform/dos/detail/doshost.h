// The host's side of the DOS file layer: the system calls it makes, each going
// through the tests' fault seam, and the table from host errors to I/O result
// numbers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace platform::dos::detail {

// These give a file descriptor, or -1 with errno set.
int open_existing(const char* path);  // for reading and writing
// The old file of a save, for writing (and reading, where that is allowed),
// neither truncated nor waited on: the host's own answer to whether this
// process may write to it.
int open_for_overwrite(const char* path);
// A new, hidden, uniquely named file in the directory of `target`, for
// writing, with the permission bits `mode` less the umask; its name, short
// whatever the target's, goes into `temp` (of `cap` bytes).
int create_beside(const char* target, char* temp, std::size_t cap, mode_t mode);

// Move up to n bytes, retrying partial transfers. Give the bytes moved; when
// that is short of n, `error` is the errno that stopped the transfer (0 for
// the end of the file).
std::size_t read_all(int fd, void* buf, std::size_t n, int& error);
std::size_t write_all(int fd, const void* buf, std::size_t n, int& error);
// One read of up to n bytes, retried only when a signal interrupted it:
// gives the bytes read, or 0 at the end of the file or with `error` set.
std::size_t read_some(int fd, void* buf, std::size_t n, int& error);

// Flushes the descriptor to the disk. Gives 0 or the errno.
int sync_file(int fd);

// Closes the descriptor in any case; with `sync`, flushes it to the disk
// first. Gives 0 or the errno of the first failure.
int close_file(int fd, bool sync);

// A full disk: a short write, not an error, for BLOCKWRITE.
bool disk_full(int error);

// The I/O result number for an errno from naming, opening, creating or
// renaming a file; `otherwise` for an errno not in the table.
int16_t io_result_of(int error, int16_t otherwise);

}  // namespace platform::dos::detail
