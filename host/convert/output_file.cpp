// Whole-file reads and writes for the converter.
#include "host/convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/output/ascii.h"
#include "platform/dos/replace.h"

namespace host::convert {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;

std::string reason(int error) { return std::strerror(error); }

}  // namespace

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::string failed;
    return write_together({{path, &bytes}}, failed, why);
}

bool write_together(const std::vector<Output>& outputs, std::string& failed, std::string& why) {
    std::vector<platform::dos::Replacement> started(outputs.size());
    auto give_up = [&](std::size_t k, int error) {
        for (auto& r : started) r.abandon();
        failed = outputs[k].path;
        why = "cannot write: " + reason(error);
        return false;
    };
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        if (int error = started[k].begin(outputs[k].path.c_str())) return give_up(k, error);
        int error = 0;
        const std::vector<uint8_t>& bytes = *outputs[k].bytes;
        if (started[k].write(bytes.data(), bytes.size(), error) < bytes.size()) return give_up(k, error);
    }
    for (std::size_t k = 0; k < outputs.size(); ++k)
        if (int error = started[k].finish()) return give_up(k, error);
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

std::string clash_key(const std::string& path) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ascii::lowered((ec ? std::filesystem::path(path) : whole).lexically_normal().string());
}

bool same_file(const std::string& a, const std::string& b) {
    InputFiles one;
    one.add(a);
    return one.contains(b);
}

bool read_whole(const std::string& path, std::size_t most, std::vector<uint8_t>& bytes, std::string& why) {
    // O_NONBLOCK: a FIFO is found out below instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot be read: " + reason(errno);
        return false;
    }
    struct stat st;
    int refusal = ::fstat(fd, &st) != 0 ? errno : 0;
    if (refusal != 0 || !S_ISREG(st.st_mode)) {
        why = "cannot be read: " + (refusal != 0 ? reason(refusal) : std::string("not a regular file"));
        ::close(fd);
        return false;
    }
    bytes.clear();
    auto chunk = std::make_unique<uint8_t[]>(kReadChunk);
    int error = 0;
    while (error == 0 && bytes.size() <= most) {
        std::size_t want = std::min(kReadChunk, most + 1 - bytes.size());
        ssize_t n = ::read(fd, chunk.get(), want);
        if (n > 0) bytes.insert(bytes.end(), chunk.get(), chunk.get() + n);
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
