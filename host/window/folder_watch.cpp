// The panel's folder watch: the converter's folder events, polled on a
// thread beside a pipe that tells it to stop.
#include "host/window/folder_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/convert/folder_events.h"

namespace host {

namespace {

// Every file of the folder, as the shelf lists them; hidden files (the
// program's own temporary files among them) are not.
std::vector<convert::WatchSpot> every_file_of(const char* folder) { return {{folder, "*", true, true}}; }

}  // namespace

void FolderWatch::start(const char* folder, Uint32 event) {
    // The shelf goes by the files' times: a copy's time set after it is
    // written is a change to it.
    auto events = std::make_shared<convert::FolderEvents>(true);
    std::string why;
    if (events->fd() < 0 || !events->follow(every_file_of(folder), why) || ::pipe2(stop_pipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this, events, event] {
        const auto none = [](const std::string&) { return false; };
        for (;;) {
            pollfd fds[2] = {{events->fd(), POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents != 0) return;
            // Anything at all: the shelf's listing finds out what changed,
            // and the window draws the panel again for it.
            if (!events->heard(none).any) continue;
            SDL_Event e{};
            e.type = event;
            SDL_PushEvent(&e);
        }
    });
}

void FolderWatch::stop() {
    if (thread_.joinable()) {
        char c = 0;
        [[maybe_unused]] ssize_t n = ::write(stop_pipe_[1], &c, 1);
        thread_.join();
    }
    for (int& fd : stop_pipe_)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

}  // namespace host
