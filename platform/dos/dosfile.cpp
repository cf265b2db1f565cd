// The DOS file procedures: the table of open files, transfers, saves and I/O results.
#include "platform/dos/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/doshost.h"
#include "platform/dos/dosname.h"
#include "platform/dos/doswatch.h"
#include "platform/dos/inplace.h"

namespace platform::dos {

namespace {

using detail::HostName;
using detail::kHostPathMax;

// How a REWRITE'd file is written. Normally into a temporary file beside the
// target, which takes the target's place only at a clean CLOSE; where no
// temporary file can be made, into the old file itself, undoably. Either way
// a failed save never destroys the file it was meant to replace.
enum class Saving : uint8_t { none, replacing, in_place };

// What an open file holds on the host.
struct Slot {
    bool used = false;
    Saving saving = Saving::none;
    bool failed = false;  // a write of the save failed or came out short
    bool read = false;    // bytes came in: the host's watcher hears of a read
    int fd = -1;          // for an in-place save, the one in `in_place`
    uint32_t ticket = 0;
    char target[kHostPathMax] = {};
    char temp[kHostPathMax] = {};
    detail::InPlaceSave in_place;
};

Slot slots[kMaxOpenFiles];
uint32_t last_ticket = 0;
int16_t pending = kOk;

void fail(int16_t code) {
    if (pending == kOk) pending = code;
}

bool is_read_only(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// The slot an open file variable holds; nullptr when it is not open, or its
// opening is over (closed through a copy, or by close_all_files).
Slot* slot_of(File& f) {
    if (f.mode == OpenMode::closed) return nullptr;
    if (f.handle >= 0 && f.handle < kMaxOpenFiles) {
        Slot& s = slots[f.handle];
        if (s.used && s.ticket == f.ticket) return &s;
    }
    f.mode = OpenMode::closed;
    return nullptr;
}

Slot* free_slot() {
    for (Slot& s : slots)
        if (!s.used) return &s;
    return nullptr;
}

void take(File& f, Slot& s, int fd, OpenMode mode, uint16_t recsize, bool text) {
    s.used = true;
    s.fd = fd;
    s.failed = false;
    s.read = false;
    s.ticket = ++last_ticket;
    if (s.ticket == 0) s.ticket = ++last_ticket;  // 0 is never a valid opening
    f.mode = mode;
    f.text = text;
    f.recsize = recsize == 0 ? 128 : recsize;
    f.handle = static_cast<int16_t>(&s - slots);
    f.ticket = s.ticket;
}

void release(Slot& s) {
    s.used = false;
    s.saving = Saving::none;
    s.fd = -1;
}

// Opening a file variable: it must be assigned, and one still open is closed
// first, as the runtime does. Gives the host's name, or false after the error.
bool begin_opening(File& f, HostName& name) {
    if (!f.assigned) {
        fail(kNotAssigned);
        return false;
    }
    if (f.mode != OpenMode::closed) CLOSE(f);
    if (int16_t code = detail::resolve_name(f.name, name)) {
        fail(code);
        return false;
    }
    return true;
}

// Only plain files are opened; a directory, a device, or a file without any
// write bit (DOS's read-only attribute, which root does not get past either)
// is refused.
int16_t check_replaceable(const struct stat& st) {
    if (!S_ISREG(st.st_mode) || is_read_only(st)) return kAccessDenied;
    return kOk;
}

// The old file of a save, opened for writing: whether this process may write
// to it is the host's to say, through its owner, mode, ACLs and mounts, not
// the write bits alone. Gives the descriptor, or -1 after the error.
int open_old_file(const char* path) {
    int fd = detail::open_for_overwrite(path);
    if (fd < 0) {
        fail(detail::io_result_of(errno, kAccessDenied));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || check_replaceable(st) != kOk) {  // swapped since it was looked at
        ::close(fd);
        fail(kAccessDenied);
        return -1;
    }
    return fd;
}

// Where the save of an existing entry goes: the file a symbolic link points
// to (or would create), not the link. Gives false after the error.
bool find_target(const HostName& name, Slot& s, struct stat& st, bool& replaces) {
    replaces = ::stat(name.path, &st) == 0;
    if (replaces) {
        if (int16_t code = check_replaceable(st)) {
            fail(code);
            return false;
        }
        if (::realpath(name.path, s.target) != nullptr) return true;
        fail(detail::io_result_of(errno, kDiskWrite));
        return false;
    }
    if (errno != ENOENT) {
        fail(detail::io_result_of(errno, kDiskWrite));
        return false;
    }
    if (int error = detail::dangling_link_end(name.path, s.target)) {  // ENOENT: a dangling link
        fail(detail::io_result_of(error, kDiskWrite));
        return false;
    }
    return true;
}

void open_for_writing(File& f, uint16_t recsize, bool text) {
    static HostName name;
    if (!begin_opening(f, name)) return;
    Slot* s = free_slot();
    if (s == nullptr) {
        fail(kTooManyOpenFiles);
        return;
    }
    std::strcpy(s->target, name.path);
    struct stat st {};
    bool replaces = false;
    if (name.exists && !find_target(name, *s, st, replaces)) return;
    int old_fd = -1;
    if (replaces && (old_fd = open_old_file(s->target)) < 0) return;

    // In place only where the old bytes can be read back for an undo. Another
    // user's file is written in place when it can be: a new file in its
    // place would be this process's, which cannot give it back.
    bool undoable = old_fd >= 0 && (::fcntl(old_fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    bool keep_owner = undoable && st.st_uid != ::geteuid() && ::geteuid() != 0;
    int fd = keep_owner ? -1 : detail::create_beside(s->target, s->temp, sizeof s->temp);
    if (fd >= 0) {
        if (old_fd >= 0) ::close(old_fd);
        s->saving = Saving::replacing;
        take(f, *s, fd, OpenMode::output, text ? 1 : recsize, text);
        return;
    }
    if (!undoable) {
        // ENOENT here: a dangling link into a directory that is not there.
        int16_t code = errno == ENOENT ? kPathNotFound : detail::io_result_of(errno, kDiskWrite);
        if (old_fd >= 0) ::close(old_fd);
        fail(code);
        return;
    }
    s->saving = Saving::in_place;
    s->in_place.begin(old_fd, st.st_size);
    take(f, *s, old_fd, OpenMode::output, text ? 1 : recsize, text);
}

// Bytes into the file; a short write spoils a save.
std::size_t put(Slot& s, const void* buf, std::size_t n, int& error) {
    std::size_t done = s.saving == Saving::in_place ? s.in_place.write(buf, n, error)
                                                    : detail::write_all(s.fd, buf, n, error);
    if (done < n) s.failed = true;
    return done;
}

Slot* open_for_reading(File& f) {
    Slot* s = slot_of(f);
    if (s == nullptr) fail(kNotOpen);
    else if (f.mode != OpenMode::inout || f.text) fail(kNotOpenForInput);
    else return s;
    return nullptr;
}

Slot* open_for_records_out(File& f) {
    Slot* s = slot_of(f);
    if (s == nullptr) fail(kNotOpen);
    else if (f.text) fail(kNotOpenForOutput);
    else return s;
    return nullptr;
}

// The end of a REWRITE into a temporary file: it takes the target's place
// with the old file's permission bits (and owner, where that may be given),
// or goes away and leaves the old file untouched.
int16_t finish_replacement(Slot& s) {
    if (s.failed) {
        detail::close_file(s.fd, false);
        ::unlink(s.temp);
        return kDiskWrite;
    }
    int error = 0;
    struct stat old;
    if (::stat(s.target, &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(s.fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the new file stays ours.
        }
        if (::fchmod(s.fd, old.st_mode & 07777) != 0) error = errno;
    }
    int closing = detail::close_file(s.fd, true);
    if (error == 0 && closing != 0) error = closing;
    if (error != 0) {
        ::unlink(s.temp);
        return kDiskWrite;
    }
    if (::rename(s.temp, s.target) != 0) {
        int16_t code = detail::io_result_of(errno, kDiskWrite);
        ::unlink(s.temp);
        return code;
    }
    return kOk;
}

// The end of a REWRITE into the old file: kept if every write went in, put
// back as it was otherwise.
int16_t finish_in_place(Slot& s) {
    if (s.failed) {
        s.in_place.abandon();
        return kDiskWrite;
    }
    return s.in_place.finish() ? kOk : kDiskWrite;
}

}  // namespace

void ASSIGN(File& f, const char* name) {
    if (f.mode != OpenMode::closed) CLOSE(f);
    std::size_t n = name ? ::strnlen(name, kMaxNameChars) : 0;
    if (n) std::memcpy(f.name, name, n);
    f.name[n] = '\0';
    f.assigned = true;
}

void RESET(File& f, uint16_t recsize) {
    static HostName name;
    if (!begin_opening(f, name)) return;
    if (!name.exists) {
        fail(kFileNotFound);
        return;
    }
    struct stat st;
    if (::stat(name.path, &st) != 0) {
        fail(detail::io_result_of(errno, kDiskRead));  // a dangling link gives ENOENT: not found
        return;
    }
    if (int16_t code = check_replaceable(st)) {
        fail(code);  // FileMode 2 opens for writing too
        return;
    }
    Slot* s = free_slot();
    if (s == nullptr) {
        fail(kTooManyOpenFiles);
        return;
    }
    int fd = detail::open_existing(name.path);
    if (fd < 0) {
        fail(detail::io_result_of(errno, kDiskRead));
        return;
    }
    s->saving = Saving::none;
    std::strcpy(s->target, name.path);
    take(f, *s, fd, OpenMode::inout, recsize, false);
}

void REWRITE(File& f, uint16_t recsize) { open_for_writing(f, recsize, false); }

void REWRITE_TEXT(File& f) { open_for_writing(f, 1, true); }

void WRITE_TEXT(File& f, const char* text, std::size_t len) {
    Slot* s = slot_of(f);
    if (s == nullptr) {
        fail(kNotOpen);
        return;
    }
    if (!f.text) {
        fail(kNotOpenForOutput);
        return;
    }
    int error;
    if (put(*s, text, len, error) < len) fail(kDiskWrite);
}

void BLOCKREAD(File& f, void* buf, uint16_t count, uint16_t& result) {
    result = 0;
    Slot* s = open_for_reading(f);
    if (s == nullptr) return;
    int error;
    std::size_t got = detail::read_all(s->fd, buf, std::size_t{count} * f.recsize, error);
    result = static_cast<uint16_t>(got / f.recsize);
    s->read = s->read || got > 0;
    if (error != 0) fail(kDiskRead);
}

void BLOCKWRITE(File& f, const void* buf, uint16_t count, uint16_t& result) {
    result = 0;
    Slot* s = open_for_records_out(f);
    if (s == nullptr) return;
    int error;
    std::size_t done = put(*s, buf, std::size_t{count} * f.recsize, error);
    result = static_cast<uint16_t>(done / f.recsize);
    if (error != 0 && !detail::disk_full(error)) fail(kDiskWrite);
}

void READ_RECORD(File& f, void* rec) {
    Slot* s = open_for_reading(f);
    if (s == nullptr) return;
    int error;
    std::size_t got = detail::read_all(s->fd, rec, f.recsize, error);
    s->read = s->read || got > 0;
    if (got < f.recsize) fail(kDiskRead);
}

void WRITE_RECORD(File& f, const void* rec) {
    Slot* s = open_for_records_out(f);
    if (s == nullptr) return;
    int error;
    if (put(*s, rec, f.recsize, error) < f.recsize) fail(kDiskWrite);
}

void CLOSE(File& f) {
    Slot* s = slot_of(f);
    if (s == nullptr) {
        fail(kNotOpen);
        return;
    }
    int16_t code = kOk;
    if (s->saving == Saving::replacing) code = finish_replacement(*s);
    else if (s->saving == Saving::in_place) code = finish_in_place(*s);
    else if (detail::close_file(s->fd, false) != 0) code = kDiskWrite;
    bool saved = s->saving != Saving::none;
    if (code == kOk && (saved || s->read)) detail::tell_watcher(saved ? FileEvent::Saved : FileEvent::Read, s->target);
    release(*s);
    f.mode = OpenMode::closed;
    f.handle = -1;
    if (code != kOk) fail(code);
}

int16_t IORESULT() {
    int16_t r = pending;
    pending = kOk;
    return r;
}

int16_t& pending_ioresult() { return pending; }

void close_all_files() {
    for (Slot& s : slots) {
        if (!s.used) continue;
        if (s.saving == Saving::in_place) {
            s.in_place.abandon();
        } else {
            detail::close_file(s.fd, false);
            if (s.saving == Saving::replacing) ::unlink(s.temp);
        }
        release(s);
    }
    pending = kOk;
}

}  // namespace platform::dos
