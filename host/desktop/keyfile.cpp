// Checking a keys file, then running it from the keys kept or from a second reading.
#include "host/desktop/keyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/desktop/file_check.h"
#include "host/output/write_all.h"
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

    const auto size = static_cast<std::size_t>(st.st_size);
    const std::size_t parts = !S_ISREG(st.st_mode) ? 1 : parts_ != 0 ? parts_ : check_parts_for(size);
    if (parts > 1) {
        FileCheck check = check_file(fd_, size, parts, most_kept_);
        return checked(check, error);
    }
    // In one part, read to its end whatever its size says (a file of /proc
    // says 0); a pipe is copied aside as it is read, to be read again.
    bool rereadable = ::lseek(fd_, 0, SEEK_CUR) >= 0;
    int copy = -1;
    if (!rereadable && (copy = spool_file()) < 0)
        return fail(std::string("it can be read only once, and no copy can be made: ") + std::strerror(errno), error);
    FileCheck check;
    ScriptReader reader;
    KeptKeys kept(most_kept_);
    // No more keys than characters: the keys are kept without growing.
    if (S_ISREG(st.st_mode)) kept.keys.reserve(std::min(most_kept_, size));
    char buf[kPiece];
    for (;;) {
        ssize_t n = read_some(fd_, buf, sizeof buf);
        if (n < 0) {
            check.read_error = errno;
            break;
        }
        if (n == 0) {
            check.good = reader.finish();
            break;
        }
        if (!reader.check({buf, static_cast<std::size_t>(n)}, kept)) break;
        if (int why = copy >= 0 ? write_all(copy, buf, static_cast<std::size_t>(n)) : 0; why != 0) {
            ::close(copy);
            return fail(std::string("no copy of it can be made: ") + std::strerror(why), error);
        }
    }
    check.fault = reader.error();
    check.names_undo = reader.names_undo();
    check.keys_alone = kept.whole;
    if (kept.whole) check.keys.push_back(std::move(kept.keys));
    if (copy >= 0) {
        ::close(fd_);
        fd_ = copy;
    }
    return checked(check, error);
}

bool KeyFile::checked(FileCheck& check, std::string& error) {
    if (check.read_error != 0) return fail(std::strerror(check.read_error), error);
    if (!check.good) {
        error =
            "keys file " + path_ + ", position " + std::to_string(check.fault.position) + ": " + check.fault.message;
        return false;
    }
    names_undo_ = check.names_undo;
    if (check.keys_alone) {
        keys_alone_ = true;
        keys_ = std::move(check.keys);
        ::close(fd_);
        fd_ = -1;
        return true;
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) return fail(std::strerror(errno), error);
    return true;
}

// A piece's inputs at a time, queued on the desk as they are read: a key
// goes from the file to the desk without being held anywhere between.
void KeyFile::more(desk::Desk& desk, bool wait) {
    // The kept keys, as many at a time as a piece of the file would hold.
    for (std::size_t given = 0; keys_alone_ && desk.idle() && given < kPiece && next_run_ < keys_.size();) {
        const std::vector<platform::keyboard::Key>& run = keys_[next_run_];
        if (next_key_ == run.size()) {
            ++next_run_;
            next_key_ = 0;
            continue;
        }
        desk.key(run[next_key_++]);
        ++given;
    }
    while (desk.idle() && !ended_ && !keys_alone_) {
        char buf[kPiece];
        ssize_t n = read_some(fd_, buf, sizeof buf);
        if (n < 0) {
            late_error_ = "keys file " + path_ + " could no longer be read: " + std::strerror(errno);
            ended_ = true;
        } else if (n == 0 ? !reader_.finish() : !reader_.read({buf, static_cast<std::size_t>(n)}, desk)) {
            // The end is checked as the first reading checked it: a file cut
            // inside a key name is a fault there too.
            late_error_ = "keys file " + path_ + " changed while it ran, position " +
                          std::to_string(reader_.error().position) + ": " + reader_.error().message;
            ended_ = true;
        } else if (n == 0) {
            ended_ = true;
        }
    }
    if (desk.idle() && wait) throw platform::MachineOff{};
}

}  // namespace host
