// The session journal: every key the window gives the program, written as a
// key script the moment it is given, so that `mosaiko --keys-file JOURNAL`
// replays a session that a crash or a slip of the keys cut short. Beside it
// the session keeps its picture as it stands after each command, which
// `mosaiko recover` gives back whatever way the session ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keyboard.h"

namespace host {

// How many journals of ended sessions are kept; older ones go when a new
// session starts. A running session's journal and the newest always stay.
constexpr std::size_t kJournalsKept = 20;

// A session's files: session-YYYYMMDDTHHMMSSZ-PID.keys (its start in UTC)
// and, of the same name, .picture (session_picture.h).
constexpr std::string_view kJournalPrefix = "session-";
constexpr std::string_view kJournalSuffix = ".keys";

// Whether a file's name is that of a journal: the prefix, something, the
// suffix.
bool is_journal_name(std::string_view name);
constexpr std::string_view kPictureSuffix = ".picture";

// $XDG_STATE_HOME/mosaiko, else ~/.local/state/mosaiko; empty when neither
// can be named.
std::string journal_folder();

// The picture file of a journal: its name with .picture for .keys.
std::string picture_path_of(const std::string& journal);

// The lock a session holds on its journal's open file `fd` while it runs:
// a write lock on the whole file, of the open file (not of the process), so
// that the system lets go of it however the session ends. False when
// another holds it.
bool lock_journal(int fd);

// Whether a running session holds this journal. It asks the system who
// holds the lock and takes none itself, so that no test of a journal can
// stand in the way of the session that is locking it at that moment.
// `while_testing`, a seam for tests, runs while the journal is open for the
// test.
bool journal_in_use(const std::string& journal, const std::function<void()>& while_testing = {});

class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts a new journal in `folder` (made when missing), locked for as
    // long as this object lives, and removes the journals of ended sessions
    // beyond kJournalsKept. False with a reason when it cannot.
    bool start(const std::string& folder, std::string& error);

    // Appends one key, or a host action already in key-script form. A write
    // that fails cuts the journal back to its last whole input and stops
    // it; take_failure() then says why, once.
    void record(const platform::keyboard::Key& key);
    void record_script(std::string_view script);

    // Replaces the session's picture file with these bytes, whole or not at
    // all (a temporary file renamed over it). A failure is said once, as
    // the journal's are.
    void keep_picture(std::span<const uint8_t> bytes);

    const std::string& path() const { return path_; }
    // The reason the journal or the picture stopped, handed over once;
    // empty otherwise.
    std::string take_failure();

    // A seam for tests: writes to the journal come out short (no space on
    // the device) once it holds this many bytes.
    void fail_writes_after(long bytes) { write_limit_ = bytes; }
    // A seam for tests: runs between making a journal and locking it.
    void before_locking(std::function<void(const std::string&)> hook) { before_locking_ = std::move(hook); }

private:
    int fd_ = -1;           // open and locked while the session runs
    bool stopped_ = false;  // a write failed; nothing more is written
    bool picture_failed_ = false;
    long whole_ = 0;  // bytes of whole inputs in the journal
    long write_limit_ = -1;
    std::string path_;
    std::string failure_;
    std::function<void(const std::string&)> before_locking_;
};

}  // namespace host
