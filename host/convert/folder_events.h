// The inotify part of watching folders, shared by `mosaiko convert --watch`
// and the window's studio panel: folders are listened to rather than files,
// because the editor and most programs save by writing a new file and
// renaming it over the old one, which a watch on the old file would miss.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/convert/watch_spots.h"

struct inotify_event;

namespace host::convert {

// What the events read call for.
struct Heard {
    bool run = false;     // a file listened for changed
    bool follow = false;  // the folders on the way changed: the watches are to be set again
    bool any = false;     // anything at all happened in a watched folder, hidden files included
    Heard& operator|=(const Heard& h) {
        run = run || h.run;
        follow = follow || h.follow;
        any = any || h.any;
        return *this;
    }
};

class FolderEvents {
public:
    // With `attributes`, a file's times or permissions changed are a change
    // too: a listing that goes by the files' times (the studio's shelf)
    // must hear of a copy whose time is set after it is written.
    explicit FolderEvents(bool attributes = false);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    // The descriptor to poll; below 0 when inotify could not be had.
    int fd() const { return fd_; }

    // Watches the spots' folders, and no others. A folder gone since the
    // spots were found is left out: its going is heard in the folder above.
    // False with the reason when a folder cannot be watched.
    bool follow(const std::vector<WatchSpot>& spots, std::string& why);

    // Reads what is waiting. `own` tells the caller's own outputs, whose
    // changes are not changes to what is watched.
    Heard heard(const std::function<bool(const std::string&)>& own);

private:
    Heard heard(const inotify_event& e, const std::function<bool(const std::string&)>& own);

    int fd_;
    bool attributes_;
    std::map<int, std::vector<WatchSpot>> folders_;
};

}  // namespace host::convert
