// A file replaced whole: the target found through links, the old file judged
// by opening it, the new contents in a temporary file or in the old file.
#include "platform/dos/replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/detail/doshost.h"
#include "platform/dos/detail/resolve_name.h"

namespace platform::dos {

namespace {

// A plain file with a write bit; anything else is never replaced.
int replaceable(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return EACCES;
    return 0;
}

}  // namespace

int Replacement::find_target(const char* path) {
    if (std::strlen(path) >= sizeof target_) return ENAMETOOLONG;
    std::strcpy(target_, path);
    struct stat st;
    replacing_ = ::stat(path, &st) == 0;
    if (replacing_) {
        if (int error = replaceable(st)) return error;
        return ::realpath(path, target_) != nullptr ? 0 : errno;
    }
    if (errno != ENOENT) return errno;                // ELOOP among them
    return detail::dangling_link_end(path, target_);  // a name that is not there, or a dangling link
}

int Replacement::begin(const char* path, mode_t new_mode) {
    abandon();
    error_ = 0;
    old_file_refused_ = false;
    if (int error = find_target(path)) return error;
    int old_fd = -1;
    if (replacing_) {
        // Whether this process may write to it is the host's to say, through
        // its owner, mode, ACLs and mounts, not the write bits alone.
        old_fd = detail::open_for_overwrite(target_);
        old_file_refused_ = old_fd < 0;
        if (old_fd < 0) return errno;
        if (::fstat(old_fd, &old_) != 0 || replaceable(old_) != 0) {  // swapped since it was looked at
            ::close(old_fd);
            return EACCES;
        }
    }
    // In place only where the old bytes can be read back for an undo. Another
    // user's file is written in place when it can be: a new file in its place
    // would be this process's, which cannot give it back. The temporary file
    // is never more open than the old file while it is written.
    bool undoable = old_fd >= 0 && (::fcntl(old_fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    bool keep_owner = undoable && old_.st_uid != ::geteuid() && ::geteuid() != 0;
    mode_t mode = replacing_ ? old_.st_mode & 0777 : new_mode;
    int fd = keep_owner ? -1 : detail::create_beside(target_, temp_, sizeof temp_, mode);
    if (fd >= 0) {
        if (old_fd >= 0) ::close(old_fd);
        how_ = How::temp_file;
        fd_ = fd;
        return 0;
    }
    if (!undoable) {
        int error = errno;
        if (old_fd >= 0) ::close(old_fd);
        return error;
    }
    how_ = How::in_place;
    fd_ = old_fd;
    in_place_.begin(old_fd, old_.st_size);
    return 0;
}

std::size_t Replacement::write(const void* buf, std::size_t n, int& error) {
    std::size_t done = how_ == How::in_place ? in_place_.write(buf, n, error) : detail::write_all(fd_, buf, n, error);
    if (done < n && error_ == 0) error_ = error != 0 ? error : EIO;
    return done;
}

int Replacement::finish_temp_file(bool sync) {
    int error = 0;
    if (replacing_) {
        if (::fchown(fd_, old_.st_uid, old_.st_gid) != 0) {
            // Not ours to give away: the new file stays ours.
        }
        if (::fchmod(fd_, old_.st_mode & 07777) != 0) error = errno;
    }
#ifndef __EMSCRIPTEN__
    if (!sync) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);  // a hint: the flush to come waits less
#endif
    int closing = detail::close_file(fd_, sync);
    if (error == 0) error = closing;
    if (error == 0 && sync && ::rename(temp_, target_) != 0) error = errno;
    if (error != 0) ::unlink(temp_);
    return error;
}

int Replacement::finish() {
    if (how_ == How::none) return EBADF;
    int error = error_;
    if (error != 0) abandon();
    else if (how_ == How::in_place) error = in_place_.finish() ? 0 : EIO;
    else error = finish_temp_file(true);
    how_ = How::none;
    fd_ = -1;
    return error;
}

int Replacement::finish_unflushed() {
    if (how_ != How::temp_file) {
        temp_[0] = '\0';
        return finish();
    }
    int error = error_;
    if (error != 0) abandon();
    else error = finish_temp_file(false);
    how_ = How::none;
    fd_ = -1;
    return error;
}

void Replacement::abandon() {
    if (how_ == How::in_place) {
        in_place_.abandon();
    } else if (how_ == How::temp_file) {
        detail::close_file(fd_, false);
        ::unlink(temp_);
    }
    how_ = How::none;
    fd_ = -1;
}

int replace_file(const char* path, const void* bytes, std::size_t n, mode_t new_mode) {
    Replacement r;
    if (int error = r.begin(path, new_mode)) return error;
    int error = 0;
    r.write(bytes, n, error);
    return r.finish();
}

}  // namespace platform::dos
