// Listening to folders through inotify.
#include "host/convert/folder_events.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host::convert {
namespace {

namespace fs = std::filesystem;

// What is heard in a folder: a file written and closed, made (a link is
// only made), renamed into the folder or out of it, or removed; and the
// folder itself removed or renamed.
constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What, at a folder on the way, changes which folders the path leads to.
constexpr uint32_t kFolderChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
// What changes a file the run reads; a file made is waited for until it is
// written, unless it is made whole at once (below).
constexpr uint32_t kFileChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

// Whether a file just made is already whole: a link, hard or symbolic, or a
// folder, none of which is written after it is made.
bool made_whole(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return true;  // gone again: a change all the same
    return !S_ISREG(st.st_mode) || st.st_nlink > 1;
}

}  // namespace

FolderEvents::FolderEvents(bool attributes) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), attributes_(attributes) {}

FolderEvents::~FolderEvents() {
    if (fd_ >= 0) close(fd_);
}

bool FolderEvents::follow(const std::vector<WatchSpot>& spots, std::string& why) {
    std::map<int, std::vector<WatchSpot>> now;
    for (const WatchSpot& spot : spots) {
        int wd = inotify_add_watch(fd_, spot.folder.c_str(), kEvents | (attributes_ ? IN_ATTRIB : 0));
        if (wd >= 0) now[wd].push_back(spot);
        else if (errno != ENOENT && errno != ENOTDIR)
            return why = "cannot watch " + spot.folder + ": " + std::strerror(errno), false;
    }
    for (const auto& [wd, unused] : folders_)
        if (now.count(wd) == 0) inotify_rm_watch(fd_, wd);
    folders_ = std::move(now);
    return true;
}

Heard FolderEvents::heard(const std::function<bool(const std::string&)>& own) {
    alignas(inotify_event) char buffer[16384];
    Heard all;
    for (;;) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) return all;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            all |= heard(*e, own);
        }
    }
}

Heard FolderEvents::heard(const inotify_event& e, const std::function<bool(const std::string&)>& own) {
    if ((e.mask & IN_Q_OVERFLOW) != 0) return {true, true, true};  // events were lost: everything may have changed
    auto it = folders_.find(e.wd);
    if (it == folders_.end()) return {};
    if ((e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) return {true, true, true};
    if (e.len == 0) return {false, false, true};
    Heard h;
    h.any = true;
    for (const WatchSpot& spot : it->second) {
        if (!spot_matches(spot, e.name)) continue;
        if (!spot.last) {
            if ((e.mask & kFolderChanges) != 0) h |= {true, true};
            continue;
        }
        std::string path = (fs::path(spot.folder) / e.name).string();
        if (own(path)) continue;
        if ((e.mask & kFileChanges) != 0 || ((e.mask & IN_CREATE) != 0 && made_whole(path))) h.run = true;
        if (attributes_ && (e.mask & IN_ATTRIB) != 0) h.run = true;
    }
    return h;
}

}  // namespace host::convert
