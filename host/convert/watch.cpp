// Watching through inotify (folder_events.h). Every folder on the way to a
// watched path is watched too, so that the watch follows folders as they
// are renamed, removed and made again.
#include "host/convert/watch.h"

#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "host/convert/folder_events.h"
#include "host/convert/watch_spots.h"
#include "host/output/say.h"

namespace host::convert {
namespace {

// Events that come this close together are one change: a save is a write
// and a rename, a copy of many files many writes.
constexpr int kSettleMs = 8;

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
    FolderEvents inotify;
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
