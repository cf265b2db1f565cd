// Session journals: their folder, their names, the last few kept, and keys
// appended one write at a time.
#include "host/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "host/keyscript.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Keeps the keys of a session in a file of its own. journal_folder chooses the place, start opens
// a new file there and then prunes old ones, and record passes a key's script text to
// record_script, which appends it. fd_ is the state they share: while it is negative, recording
// does nothing. A failed write closes the file and leaves a message for take_failure, so the
// caller can carry on without a journal.
constexpr const char* kPrefix = "session-";
constexpr const char* kSuffix = ".keys";

// session-YYYYMMDD-HHMMSS-PID.keys: names sort by the time they were started.
std::string new_journal_name() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(kPrefix) + stamp + "-" + std::to_string(::getpid()) + kSuffix;
}

void remove_oldest(const fs::path& folder) {
    std::vector<fs::path> journals;
    // Errors go here instead of being thrown: a folder that cannot be opened yields no entries,
    // and a file that cannot be removed is passed over.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        if (name.starts_with(kPrefix) && name.ends_with(kSuffix) && e.is_regular_file(ec)) journals.push_back(e.path());
    }
    if (journals.size() <= kJournalsKept) return;
    // The paths share one folder, so this order is that of the names and puts the earliest stamps
    // first.
    std::sort(journals.begin(), journals.end());
    for (std::size_t i = 0; i + kJournalsKept < journals.size(); ++i) fs::remove(journals[i], ec);
}

}  // namespace

std::string journal_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is passed over and HOME is tried instead. With neither usable the result is
    // empty, which start refuses.
    if (state != nullptr && state[0] == '/') return (fs::path(state) / "mosaiko").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return (fs::path(home) / ".local" / "state" / "mosaiko").string();
    return {};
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
    path_ = (fs::path(folder) / new_journal_name()).string();
    // A symbolic link at this name is refused, programs started later do not inherit the
    // descriptor, and only the owner may read the keys.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // Done after the open, so that the new file counts towards the number kept.
    remove_oldest(folder);
    return true;
}

void Journal::record(const platform::keyboard::Key& key) { record_script(key_script_text(key)); }

// Each key goes to the system at once, so a crash of the editor loses none.
void Journal::record_script(std::string_view script) {
    if (fd_ < 0) return;
    while (!script.empty()) {
        ssize_t n = ::write(fd_, script.data(), script.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before the close, which could change errno. A write that
            // returns 0 sets no errno, so ENOSPC stands in.
            failure_ = "the journal " + path_ + " stopped: " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd_);
            fd_ = -1;
            return;
        }
        // A write may take only part of the text; the loop goes on with the rest.
        script.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Leaves an empty string behind, so each failure is handed over once.
std::string Journal::take_failure() { return std::exchange(failure_, {}); }

}  // namespace host
