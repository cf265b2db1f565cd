// The folders a watch listens to, found by walking each path a step at a
// time from where it starts.
#include "host/convert/watch_spots.h"

#include <fnmatch.h>

#include <filesystem>

#include "host/convert/watch.h"

namespace host::convert {
namespace {

namespace fs = std::filesystem;

bool has_wildcard(const std::string& step) { return step.find_first_of("*?[") != std::string::npos; }

// Leaves "." out of the result, so that "art" stays "art" and not "./art".
std::string inside(const std::string& folder, const std::string& name) {
    return folder == "." ? name : (fs::path(folder) / name).string();
}

// The folders of `folder` whose names match the pattern, as glob takes them
// (a link to a folder is a folder).
std::vector<std::string> matching_folders(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that is missing or cannot be read ends the loop through `ec` instead of throwing,
    // keeping what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code kind;
        // With FNM_PERIOD, "*" does not match a name that starts with a dot.
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0 && it->is_directory(kind))
            out.push_back(inside(folder, name));
    }
    return out;
}

void add_spots(const std::string& path, std::vector<WatchSpot>& out) {
    // Asked of the whole path, so an existing file named "a[1].png" is taken literally.
    bool wild = is_pattern(path);
    fs::path p(path);
    std::vector<std::string> folders = {p.is_absolute() ? p.root_path().string() : "."};
    std::vector<std::string> steps;
    for (const fs::path& step : p.relative_path())
        if (!step.empty() && step != ".") steps.push_back(step.string());
    for (std::size_t k = 0; k < steps.size() && !folders.empty(); ++k) {
        const std::string& step = steps[k];
        bool pattern = wild && has_wildcard(step);
        bool last = k + 1 == steps.size();
        // Recorded before the step is looked up, so a missing folder is still listened for in its
        // parent.
        for (const std::string& folder : folders) out.push_back({folder, step, pattern, last});
        if (last) break;
        std::vector<std::string> next;
        for (const std::string& folder : folders) {
            if (pattern) {
                std::vector<std::string> found = matching_folders(folder, step);
                next.insert(next.end(), found.begin(), found.end());
                continue;
            }
            std::error_code ec;
            if (fs::is_directory(inside(folder, step), ec)) next.push_back(inside(folder, step));
        }
        folders = std::move(next);
    }
}

}  // namespace

// Paths that share folders repeat the shared spots.
std::vector<WatchSpot> watch_spots(const std::vector<std::string>& paths) {
    std::vector<WatchSpot> out;
    for (const std::string& path : paths) add_spots(path, out);
    return out;
}

bool spot_matches(const WatchSpot& spot, const char* name) {
    return spot.pattern ? fnmatch(spot.name.c_str(), name, FNM_PERIOD) == 0 : spot.name == name;
}

}  // namespace host::convert
