// The DOS file procedures: the table of open files, transfers, saves and I/O results.
#include "platform/dos/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/detail/doshost.h"
#include "platform/dos/detail/read_ahead.h"
#include "platform/dos/detail/resolve_name.h"
#include "platform/dos/doswatch.h"
#include "platform/dos/replace.h"

namespace platform::dos {

namespace {

using detail::HostName;

// What an open file holds on the host. A REWRITE'd file is written through
// a replacement, which never destroys the file it was meant to replace.
struct Slot {
    bool used = false;
    bool saving = false;
    bool read = false;  // bytes came in: the host's watcher hears of a read
    int fd = -1;        // of a file RESET
    detail::ReadAhead ahead;
    uint32_t ticket = 0;
    char target[kHostPathMax] = {};
    Replacement replacement;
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
    s.read = false;
    s.ahead.clear();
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
    s.saving = false;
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

void open_for_writing(File& f, uint16_t recsize, bool text) {
    static HostName name;  // a host path of PATH_MAX bytes, kept off the program's deep stack
    if (!begin_opening(f, name)) return;
    Slot* s = free_slot();
    if (s == nullptr) {
        fail(kTooManyOpenFiles);
        return;
    }
    if (int error = s->replacement.begin(name.path)) {
        // ENOENT: a dangling link into a directory that is not there.
        int16_t otherwise = s->replacement.old_file_refused() ? kAccessDenied : kDiskWrite;
        fail(error == ENOENT ? kPathNotFound : detail::io_result_of(error, otherwise));
        return;
    }
    std::strcpy(s->target, s->replacement.target());
    s->saving = true;
    take(f, *s, -1, OpenMode::output, text ? 1 : recsize, text);
}

// Bytes into the file; a short write spoils a save. A file RESET is written
// where its reads stopped.
std::size_t put(Slot& s, const void* buf, std::size_t n, int& error) {
    if (s.saving) return s.replacement.write(buf, n, error);
    error = s.ahead.give_back(s.fd);
    return error != 0 ? 0 : detail::write_all(s.fd, buf, n, error);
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

}  // namespace

void ASSIGN(File& f, const char* name) {
    if (f.mode != OpenMode::closed) CLOSE(f);
    std::size_t n = name ? ::strnlen(name, kMaxNameChars) : 0;
    if (n) std::memcpy(f.name, name, n);
    f.name[n] = '\0';
    f.assigned = true;
}

void RESET(File& f, uint16_t recsize) {
    static HostName name;  // a host path of PATH_MAX bytes, kept off the program's deep stack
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
    s->saving = false;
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
    std::size_t got = s->ahead.read(s->fd, buf, std::size_t{count} * f.recsize, error);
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
    std::size_t got = s->ahead.read(s->fd, rec, f.recsize, error);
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
    bool saved = s->saving;
    if (saved) {
        // A file that could not be put in place is a failed write, whatever the host's reason.
        if (s->replacement.finish() != 0) code = kDiskWrite;
    } else if (detail::close_file(s->fd, false) != 0) {
        code = kDiskWrite;
    }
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
        if (s.saving) s.replacement.abandon();
        else detail::close_file(s.fd, false);
        release(s);
    }
    pending = kOk;
}

}  // namespace platform::dos
