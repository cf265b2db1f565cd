// Entering the disk folder, and the name it goes by in the window's title.
#include "host/desktop/disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace host {

namespace fs = std::filesystem;

std::string from_start_directory(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

bool enter_disk(const std::string& folder, std::string& error) {
    if (folder.empty()) return true;
    struct stat st;
    auto refuse = [&](const std::string& why) {
        error = "cannot use " + folder + " as the disk: " + why;
        return false;
    };
    if (::stat(folder.c_str(), &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return refuse("not a folder");
    // Listing it (for names typed in another case) and opening what is in it.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return refuse(std::strerror(errno));
    if (::chdir(folder.c_str()) != 0) return refuse(std::strerror(errno));
    return true;
}

std::string disk_label() {
    std::error_code ec;
    std::string here = fs::current_path(ec).string();
    if (ec) return ".";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0' || std::strcmp(home, "/") == 0) return here;
    std::string h = fs::path(home).lexically_normal().string();
    if (h.size() > 1 && h.back() == '/') h.pop_back();
    if (here == h) return "~";
    if (here.starts_with(h + "/")) return "~" + here.substr(h.size());
    return here;
}

}  // namespace host
