// Whole-file reads and writes for the converter.
#include "host/convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host::convert {
namespace {

namespace fs = std::filesystem;

// New files get these permissions less the umask, as any created file does.
constexpr mode_t kNewFileMode = 0666;
constexpr std::size_t kReadChunk = 1 << 16;

std::string reason(int error) { return std::strerror(error); }

// A new file beside the target, under a name no other file has: hidden, and
// told apart by this process's number and a count.
int create_temp_beside(const fs::path& target, std::string& temp) {
    static unsigned long count = 0;
    std::string base = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
    for (;;) {
        temp = (target.parent_path() / (base + std::to_string(count++))).string();
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

}  // namespace

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    // Through a link the file it points to is replaced; a file replaced keeps its permissions.
    fs::path target(path);
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat old;
    bool replacing = ::stat(target.c_str(), &old) == 0;
    std::string temp;
    int fd = create_temp_beside(target, temp);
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
    if (error == 0 && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot be read: " + reason(errno);
        return false;
    }
    struct stat st;
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    bytes.clear();
    uint8_t chunk[kReadChunk];
    while (error == 0) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        else if (n == 0) break;
        else if (errno != EINTR) error = errno;
    }
    ::close(fd);
    if (error != 0) {
        why = "cannot be read: " + reason(error);
        return false;
    }
    return true;
}

}  // namespace host::convert
