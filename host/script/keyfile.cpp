// Checking a key file in one reading and running it in a second.
#include "host/script/keyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/halt.h"

namespace host {
namespace {

// Reads up to `size` bytes, going on after a signal; -1 with errno on a fault.
ssize_t read_some(int fd, char* buf, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buf, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool write_all(int fd, const char* buf, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, buf, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buf += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An unnamed file to hold a copy of a script that cannot be read twice.
int spool_file() {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == '\0') dir = "/tmp";
    return ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

}  // namespace

KeyFile::~KeyFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool KeyFile::fail(const std::string& why, std::string& error) const {
    error = "cannot read keys file " + path_ + ": " + why;
    return false;
}

bool KeyFile::open(const std::string& path, std::string& error) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return fail(std::strerror(errno), error);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(std::strerror(errno), error);
    if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR), error);

    bool rereadable = ::lseek(fd_, 0, SEEK_CUR) >= 0;
    int copy = -1;
    if (!rereadable && (copy = spool_file()) < 0)
        return fail(std::string("it can be read only once, and no copy can be made: ") + std::strerror(errno), error);

    ScriptReader check;
    KeptKeys kept(most_kept_);
    // No more keys than characters: the keys are kept without growing.
    if (S_ISREG(st.st_mode)) kept.keys.reserve(std::min(most_kept_, static_cast<std::size_t>(st.st_size)));
    char buf[kPiece];
    for (;;) {
        ssize_t n = read_some(fd_, buf, sizeof buf);
        if (n < 0) {
            int why = errno;
            if (copy >= 0) ::close(copy);
            return fail(std::strerror(why), error);
        }
        if (n == 0) break;
        bool ok = check.check({buf, static_cast<std::size_t>(n)}, kept);
        if (ok && copy >= 0 && !write_all(copy, buf, static_cast<std::size_t>(n))) {
            int why = errno;
            ::close(copy);
            return fail(std::string("no copy of it can be made: ") + std::strerror(why), error);
        }
        if (!ok) {
            if (copy >= 0) ::close(copy);
            error = "keys file " + path_ + ", position " + std::to_string(check.error().position) + ": " +
                    check.error().message;
            return false;
        }
    }
    if (!check.finish()) {
        if (copy >= 0) ::close(copy);
        error = "keys file " + path_ + ", position " + std::to_string(check.error().position) + ": " +
                check.error().message;
        return false;
    }
    names_undo_ = check.names_undo();
    if (kept.whole) {
        keys_alone_ = true;
        keys_ = std::move(kept.keys);
        if (copy >= 0) ::close(copy);
        ::close(fd_);
        fd_ = -1;
        return true;
    }
    if (copy >= 0) {
        ::close(fd_);
        fd_ = copy;
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) return fail(std::strerror(errno), error);
    return true;
}

// A piece's inputs at a time, queued on the desk as they are read: a key
// goes from the file to the desk without being held anywhere between.
void KeyFile::more(desk::Desk& desk, bool wait) {
    if (keys_alone_ && desk.idle()) {
        const std::size_t stop = std::min(keys_.size(), next_key_ + kPiece);
        while (next_key_ < stop) desk.key(keys_[next_key_++]);
    }
    while (desk.idle() && !ended_ && !keys_alone_) {
        char buf[kPiece];
        ssize_t n = read_some(fd_, buf, sizeof buf);
        if (n < 0) {
            late_error_ = "keys file " + path_ + " could no longer be read: " + std::strerror(errno);
            ended_ = true;
        } else if (n == 0) {
            ended_ = true;
        } else if (!reader_.read({buf, static_cast<std::size_t>(n)}, desk)) {
            late_error_ = "keys file " + path_ + " changed while it ran, position " +
                          std::to_string(reader_.error().position) + ": " + reader_.error().message;
            ended_ = true;
        }
    }
    if (desk.idle() && wait) throw platform::MachineOff{};
}

}  // namespace host
