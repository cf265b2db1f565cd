// The disk folder watched for the studio panel on a thread of its own, which
// only wakes the window: the shelf is read on the window's thread, between
// the program's key reads. It listens through the converter's watch
// (host/convert/folder_events.h).
#pragma once

#include <SDL.h>

#include <thread>

namespace host {

class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch() { stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Pushes an SDL event of type `event` each time files of `folder` come,
    // go or change. Nothing is watched when inotify cannot be had.
    void start(const char* folder, Uint32 event);
    void stop();

private:
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace host
