// Watching through inotify. The folders are watched rather than the files:
// the editor and most programs save by writing a new file and renaming it
// over the old one, which a watch on the old file would miss. Every folder on
// the way to a watched path is watched too, so that the watch follows
// folders as they are renamed, removed and made again.
#include "host/convert/watch.h"

#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "host/convert/watch_spots.h"
#include "host/output/say.h"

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
// Events that come this close together are one change: a save is a write
// and a rename, a copy of many files many writes.
constexpr int kSettleMs = 8;

// What the events read call for.
struct Heard {
    bool run = false;
    bool follow = false;  // the folders on the way changed: the watches are set again
    Heard& operator|=(const Heard& h) {
        run = run || h.run;
        follow = follow || h.follow;
        return *this;
    }
};

// Whether a file just made is already whole: a link, hard or symbolic, or a
// folder, none of which is written after it is made.
bool made_whole(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return true;  // gone again: a change all the same
    return !S_ISREG(st.st_mode) || st.st_nlink > 1;
}

class Inotify {
public:
    Inotify() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Inotify() {
        if (fd_ >= 0) close(fd_);
    }
    Inotify(const Inotify&) = delete;
    Inotify& operator=(const Inotify&) = delete;
    int fd() const { return fd_; }

    // Watches the spots' folders, and no others. A folder gone since the
    // spots were found is left out: its going is heard in the folder above.
    bool follow(const std::vector<WatchSpot>& spots, std::string& why) {
        std::map<int, std::vector<WatchSpot>> now;
        for (const WatchSpot& spot : spots) {
            int wd = inotify_add_watch(fd_, spot.folder.c_str(), kEvents);
            if (wd >= 0) now[wd].push_back(spot);
            else if (errno != ENOENT && errno != ENOTDIR)
                return why = "cannot watch " + spot.folder + ": " + std::strerror(errno), false;
        }
        for (const auto& [wd, unused] : folders_)
            if (now.count(wd) == 0) inotify_rm_watch(fd_, wd);
        folders_ = std::move(now);
        return true;
    }

    // Reads what is waiting. `own` tells the watch's own outputs, whose
    // changes are not the inputs'.
    Heard heard(const std::function<bool(const std::string&)>& own) {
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

private:
    Heard heard(const inotify_event& e, const std::function<bool(const std::string&)>& own) {
        if ((e.mask & IN_Q_OVERFLOW) != 0) return {true, true};  // events were lost: everything may have changed
        auto it = folders_.find(e.wd);
        if (it == folders_.end()) return {};
        if ((e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) return {true, true};
        if (e.len == 0) return {};
        Heard h;
        for (const WatchSpot& spot : it->second) {
            if (!spot_matches(spot, e.name)) continue;
            if (!spot.last) {
                if ((e.mask & kFolderChanges) != 0) h |= {true, true};
                continue;
            }
            std::string path = (fs::path(spot.folder) / e.name).string();
            if (own(path)) continue;
            if ((e.mask & kFileChanges) != 0 || ((e.mask & IN_CREATE) != 0 && made_whole(path))) h.run = true;
        }
        return h;
    }

    int fd_;
    std::map<int, std::vector<WatchSpot>> folders_;
};

// Ctrl-C and SIGTERM, taken as a readable descriptor instead of ending the process.
class Signals {
public:
    Signals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        sigprocmask(SIG_BLOCK, &set_, &old_);
        fd_ = signalfd(-1, &set_, SFD_CLOEXEC);
    }
    ~Signals() {
        if (fd_ >= 0) close(fd_);
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;
    int fd() const { return fd_; }
    // Takes the signal that came, so that it is not delivered once unblocked.
    void take() {
        signalfd_siginfo info;
        ssize_t n = read(fd_, &info, sizeof info);
        (void)n;
    }

private:
    sigset_t set_, old_;
    int fd_ = -1;
};

}  // namespace

bool is_pattern(const std::string& path) {
    if (path.find_first_of("*?[") == std::string::npos) return false;
    struct stat st;
    return lstat(path.c_str(), &st) != 0;
}

std::vector<std::string> expand_pattern(const std::string& pattern) {
    glob_t g{};
    std::vector<std::string> out;
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0)
        for (std::size_t k = 0; k < g.gl_pathc; ++k) out.emplace_back(g.gl_pathv[k]);
    globfree(&g);
    return out;
}

int watch_and_run(const std::vector<std::string>& watched, const std::function<void()>& run,
                  const std::function<bool(const std::string&)>& own_output) {
    Signals signals;
    Inotify inotify;
    std::string why;
    if (inotify.fd() < 0 || signals.fd() < 0) why = std::string("cannot watch: ") + std::strerror(errno);
    if (why.empty()) inotify.follow(watch_spots(watched), why);
    if (!why.empty()) {
        say_err("mosaiko convert: " + why + "\n");
        return 1;
    }
    run();
    std::fflush(stdout);
    for (;;) {
        pollfd fds[2] = {{signals.fd(), POLLIN, 0}, {inotify.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return 1;
        if (fds[0].revents != 0) {
            signals.take();
            return 0;
        }
        if ((fds[1].revents & POLLIN) == 0) continue;
        Heard heard = inotify.heard(own_output);
        if (!heard.run) continue;
        pollfd more = {inotify.fd(), POLLIN, 0};
        while (poll(&more, 1, kSettleMs) > 0) heard |= inotify.heard(own_output);
        // The folders are followed before the run, so that a file arriving
        // in a folder just made is either seen by the run or heard after it.
        if (heard.follow && !inotify.follow(watch_spots(watched), why)) {
            say_err("mosaiko convert: " + why + "\n");
            return 1;
        }
        run();
        std::fflush(stdout);
    }
}

}  // namespace host::convert
