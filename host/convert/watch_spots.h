// Where a watch listens for the files and patterns it follows: in every
// folder on the way to them, for the name of the next step, so that a folder
// renamed, removed or made again is seen as it comes and goes, and a folder
// not there yet is waited for in the nearest one that is.
#pragma once

#include <string>
#include <vector>

namespace host::convert {

struct WatchSpot {
    std::string folder;  // the folder listened to, "." for the working folder
    std::string name;    // the name of the next step in it, or a pattern of names
    bool pattern = false;
    bool last = false;  // the step is a file's name; otherwise a folder on the way
};

// The spots for the paths (files or patterns, as the batch takes them) as
// the folders stand now: a pattern's folder steps taken as the folders that
// match them.
std::vector<WatchSpot> watch_spots(const std::vector<std::string>& paths);

// Whether a name in the spot's folder is the one it listens for.
bool spot_matches(const WatchSpot& spot, const char* name);

}  // namespace host::convert
