// Session journals: their folder, their names, the lock a running session
// holds, the ended ones kept, keys appended one write at a time, and the
// session's picture beside its journal.
#include "host/desktop/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "host/output/write_all.h"
#include "host/script/keyscript.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The start in UTC, marked Z, so that no clock or time-zone change makes a
// name that passes for another's.
// A second session of one process in the same second takes a number.
std::string new_journal_name(int again) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = std::string(kJournalPrefix) + stamp + "-" + std::to_string(::getpid());
    if (again > 0) name += "-" + std::to_string(again + 1);
    return name + std::string(kJournalSuffix);
}

constexpr int kNameTries = 100;

std::string temporary_picture_path(const std::string& journal) { return picture_path_of(journal) + ".new"; }

// An ended session's files go while its journal's lock is held here: a
// session that has just made that journal and is locking it at this moment
// finds the lock taken and makes another (Journal::start).
void remove_session(const fs::path& journal) {
    int fd = ::open(journal.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && !lock_journal(fd)) {
        ::close(fd);  // a session holds it now
        return;
    }
    std::error_code ec;
    fs::remove(journal, ec);
    fs::remove(picture_path_of(journal.string()), ec);
    fs::remove(temporary_picture_path(journal.string()), ec);
    if (fd >= 0) ::close(fd);
}

// Whether `path` still names the open file `fd`.
bool still_named(int fd, const std::string& path) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

// Every session's journal but `own`: those of running sessions stay, and of
// the ended ones the kJournalsKept last written.
void remove_oldest(const fs::path& folder, const fs::path& own) {
    struct Ended {
        fs::file_time_type written;
        fs::path path;
    };
    std::vector<Ended> ended;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::error_code entry_ec;
        if (!is_journal_name(e.path().filename().string()) || !e.is_regular_file(entry_ec)) continue;
        if (e.path() == own || journal_in_use(e.path().string())) continue;
        fs::file_time_type written = e.last_write_time(entry_ec);
        if (!entry_ec) ended.push_back({written, e.path()});
    }
    if (ended.size() <= kJournalsKept) return;
    std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) {
        return a.written != b.written ? a.written > b.written : a.path > b.path;
    });
    for (std::size_t i = kJournalsKept; i < ended.size(); ++i) remove_session(ended[i].path);
}

// Replacing a file by rename makes ext4 write the new file's data out at
// once (its guard for programs that replace files without fsync), which
// costs more than the rest of a keystroke in the window. Exchanging the two
// names is as atomic for a reader, and leaves the writing to the kernel's
// own time; the old picture, now under the temporary name, then goes. After
// a power cut the picture may so be old or empty (recover then finds none);
// the journal beside it still has the keys. False when there is no picture
// yet to exchange with, or the file system cannot exchange: the caller
// renames.
bool replace_by_exchange(const std::string& temporary, const std::string& final_path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, final_path.c_str(), RENAME_EXCHANGE) != 0) return false;
    ::unlink(temporary.c_str());
    return true;
}

// A lock of this type on the whole file, from its start to its end however
// long it grows.
struct flock whole_file(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

}  // namespace

bool is_journal_name(std::string_view name) {
    return name.size() > kJournalPrefix.size() + kJournalSuffix.size() && name.starts_with(kJournalPrefix) &&
           name.ends_with(kJournalSuffix);
}

std::string journal_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return (fs::path(state) / "mosaiko").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return (fs::path(home) / ".local" / "state" / "mosaiko").string();
    return {};
}

std::string picture_path_of(const std::string& journal) {
    std::string stem =
        journal.ends_with(kJournalSuffix) ? journal.substr(0, journal.size() - kJournalSuffix.size()) : journal;
    return stem + std::string(kPictureSuffix);
}

bool lock_journal(int fd) {
    struct flock range = whole_file(F_WRLCK);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool journal_in_use(const std::string& journal, const std::function<void()>& while_testing) {
    int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // Asks whether a write lock could be taken, which takes nothing.
    struct flock range = whole_file(F_WRLCK);
    bool busy = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    if (while_testing) while_testing();
    ::close(fd);
    return busy;
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

bool Journal::start(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "no folder for it (neither XDG_STATE_HOME nor HOME is set)";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    // Between making its journal and locking it, a session that is pruning
    // may take the journal for an ended one: it then holds the lock while it
    // removes the journal, or has removed it already, and this session makes
    // another.
    int why = EEXIST;
    for (int again = 0; fd_ < 0 && again < kNameTries; ++again) {
        path_ = (fs::path(folder) / new_journal_name(again)).string();
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        why = errno;
        if (fd_ < 0 && why != EEXIST) break;
        if (fd_ < 0) continue;
        if (before_locking_) before_locking_(path_);
        if (lock_journal(fd_)) {
            if (still_named(fd_, path_)) break;
        } else if (errno != EAGAIN && errno != EACCES) {
            error = "cannot lock " + path_ + ": " + std::strerror(errno);
            ::close(fd_);
            fd_ = -1;
            ::unlink(path_.c_str());
            return false;
        }
        ::close(fd_);
        fd_ = -1;
        why = EAGAIN;
    }
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": " + std::strerror(why);
        return false;
    }
    remove_oldest(folder, path_);
    return true;
}

void Journal::record(const platform::keyboard::Key& key) { record_script(key_script_text(key)); }

// Each input goes to the system at once, so a crash of the editor loses
// none; one that cannot be written whole is taken out again, so that the
// journal still reads as a key script.
void Journal::record_script(std::string_view script) {
    if (fd_ < 0 || stopped_) return;
    std::size_t size = script.size();
    if (write_limit_ >= 0)
        size = static_cast<std::size_t>(std::clamp(write_limit_ - whole_, 0L, static_cast<long>(size)));
    int why = write_all(fd_, script.data(), size);
    if (why == 0 && size < script.size()) why = ENOSPC;  // the seam's limit stands for a full disk
    if (why != 0) {
        stopped_ = true;
        bool cut = ::ftruncate(fd_, whole_) == 0;
        failure_ = std::string("the journal stopped: ") + std::strerror(why) +
                   (cut ? "" : " (and its last input could not be taken out)");
        return;
    }
    whole_ += static_cast<long>(size);
}

void Journal::keep_picture(std::span<const uint8_t> bytes) {
    if (fd_ < 0) return;
    const std::string final_path = picture_path_of(path_), temporary = temporary_picture_path(path_);
    // O_NONBLOCK: a FIFO put in its place is refused instead of waited on.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    int why = fd >= 0 ? write_all(fd, bytes.data(), bytes.size()) : errno;
    bool ok = why == 0;
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, why = errno;
    if (ok && !replace_by_exchange(temporary, final_path) && ::rename(temporary.c_str(), final_path.c_str()) != 0)
        ok = false, why = errno;
    if (ok) {
        picture_failed_ = false;
        return;
    }
    if (fd >= 0) ::unlink(temporary.c_str());
    // Said the first time; later commands go on trying.
    if (!std::exchange(picture_failed_, true))
        failure_ = "the session's picture cannot be kept: " + std::string(std::strerror(why));
}

std::string Journal::take_failure() { return std::exchange(failure_, {}); }

}  // namespace host
