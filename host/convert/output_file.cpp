// Whole-file reads and writes for the converter.
#include "host/convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace host::convert {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0666;

mode_t creation_mask() {
    static const mode_t mask = [] {
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        why = "cannot write: " + reason(errno);
        return false;
    }
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size() && error == 0) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR) error = errno;
    }
    if (error == 0 && ::fchmod(fd, kNewFileMode & ~creation_mask()) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        why = "cannot write: " + reason(error);
        return false;
    }
    return true;
}

void InputFiles::add(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) ids_.insert({st.st_dev, st.st_ino});
}

bool InputFiles::contains(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && ids_.count({st.st_dev, st.st_ino}) != 0;
}

bool read_whole(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        why = "cannot be read: it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read: " + reason(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace host::convert
