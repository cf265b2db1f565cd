// Replacing a file as the editor saves one, for the DOS layer and for every
// other file the host writes: the new contents go into a temporary file beside
// the old one, which takes its place only once all of them are on the disk;
// where no such file can be made, or where a new file could not keep the old
// one's owner, they go into the old file itself, undoably. An existing file is
// replaced only where this process may open it for writing, and a symbolic
// link is followed to the file it points to, or would create.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/dos/detail/inplace.h"
#include "platform/dos/dosname.h"

namespace platform::dos {

// A new file's permission bits, less the umask.
constexpr mode_t kNewFileMode = 0644;

class Replacement {
public:
    // Starts replacing (or creating) `path`. Gives 0, or the errno that
    // refuses it: EACCES for a file this process may not open for writing,
    // or one without any write bit (a read-only file, which root does not
    // get past either) or that is no plain file; EISDIR for a directory;
    // ELOOP for a loop of links; ENOENT for a missing directory.
    int begin(const char* path, mode_t new_mode = kNewFileMode);
    bool active() const { return how_ != How::none; }
    // Whether the last refusal of `begin` came from opening the old file.
    bool old_file_refused() const { return old_file_refused_; }

    // Bytes after those written so far. Gives the bytes written; when short,
    // `error` says why, and the replacement can no longer finish.
    std::size_t write(const void* buf, std::size_t n, int& error);

    // Puts the new contents in place, with the old file's permission bits
    // and, where they may be given, its owner and group. Gives 0, or the
    // errno of what failed (a short write's among them), the old file then
    // as it was. Either way the replacement is over.
    int finish();

    // The first half of finish, for files made durable together: the new
    // file takes the old one's permission bits and owner and is closed
    // unflushed, its writing to the disk started. Through a temporary file,
    // that file is then left under temp() for the caller to flush and rename
    // to target(); written in place, the new contents are flushed and in place
    // already, and temp() is empty. Gives 0, or the errno of what failed, the
    // old file then as it was. Either way the replacement is over.
    int finish_unflushed();
    const char* temp() const { return temp_; }
    // Whether a file stood at target() when the replacement began.
    bool replacing() const { return replacing_; }

    // Leaves the old file as it was.
    void abandon();

    // The file replaced: the end of the chain of links.
    const char* target() const { return target_; }

private:
    enum class How : uint8_t { none, temp_file, in_place };
    int find_target(const char* path);
    int finish_temp_file(bool sync);

    How how_ = How::none;
    int fd_ = -1;
    int error_ = 0;  // of the first write that failed
    bool replacing_ = false;
    bool old_file_refused_ = false;
    struct stat old_ {};
    char target_[kHostPathMax] = {};
    char temp_[kHostPathMax] = {};
    detail::InPlaceSave in_place_;
};

// The whole of `bytes` as the new contents of `path`, by a replacement.
// Gives 0 or the errno of what failed; the old file then stays as it was,
// and nothing is left beside it.
int replace_file(const char* path, const void* bytes, std::size_t n, mode_t new_mode = kNewFileMode);

}  // namespace platform::dos
