// Watching through inotify. The folders are watched rather than the files:
// the editor and most programs save by writing a new file and renaming it
// over the old one, which a watch on the old file would miss.
#include "host/convert/watch.h"

#include <fnmatch.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

namespace host::convert {
namespace {

namespace fs = std::filesystem;

// What counts as a change: a file written and closed, renamed into the
// folder or out of it, or removed.
constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
// Events that come this close together are one change: a save is a write
// and a rename, a copy of many files many writes.
constexpr int kSettleMs = 8;

struct Watched {
    std::string name;  // a file's name, or a pattern of names
    bool pattern;
};

bool matches(const Watched& w, const char* name) {
    return w.pattern ? fnmatch(w.name.c_str(), name, FNM_PERIOD) == 0 : w.name == name;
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

    bool add(const std::string& path, std::string& why) {
        fs::path p(path);
        std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
        int wd = inotify_add_watch(fd_, dir.c_str(), kChanges);
        if (wd < 0) return why = "cannot watch " + dir + ": " + std::strerror(errno), false;
        std::string name = p.filename().string();
        folders_[wd].push_back({name, is_pattern(path)});
        return true;
    }

    // Reads what is waiting; whether any of it concerns a watched name.
    bool changed() {
        alignas(inotify_event) char buffer[16384];
        bool any = false;
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return any;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->len == 0) continue;
                for (const Watched& w : folders_[e->wd]) any = any || matches(w, e->name);
            }
        }
    }

private:
    int fd_;
    std::map<int, std::vector<Watched>> folders_;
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

int watch_and_run(const std::vector<std::string>& watched, const std::function<void()>& run) {
    Signals signals;
    Inotify inotify;
    std::string why;
    if (inotify.fd() < 0 || signals.fd() < 0) why = std::string("cannot watch: ") + std::strerror(errno);
    for (const std::string& path : watched)
        if (why.empty()) inotify.add(path, why);
    if (!why.empty()) {
        std::cerr << "mosaiko convert: " << why << "\n";
        return 1;
    }
    run();
    std::cout.flush();
    for (;;) {
        pollfd fds[2] = {{signals.fd(), POLLIN, 0}, {inotify.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return 1;
        if (fds[0].revents != 0) {
            signals.take();
            return 0;
        }
        if ((fds[1].revents & POLLIN) == 0 || !inotify.changed()) continue;
        pollfd more = {inotify.fd(), POLLIN, 0};
        while (poll(&more, 1, kSettleMs) > 0) inotify.changed();
        run();
        std::cout.flush();
    }
}

}  // namespace host::convert
