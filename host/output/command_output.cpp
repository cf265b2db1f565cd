/*
 * What stat finds at the path decides how the bytes are written: a stream is opened and written in
 * place, and anything else, a path with nothing there yet included, goes to replace_file.
 */
#include "host/output/command_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/output/write_all.h"
#include "platform/dos/replace.h"

namespace host {
namespace {

bool is_stream(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

int write_stream(const std::string& path, const void* bytes, std::size_t n) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    if (int e = write_all(fd, bytes, n); e != 0) {
        ::close(fd);
        return e;
    }
    // An error that shows only at close counts as a failed write too.
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace

int write_command_output(const std::string& path, const void* bytes, std::size_t n) {
    if (is_stream(path)) return write_stream(path, bytes, n);
    return platform::dos::replace_file(path.c_str(), bytes, n);
}

}  // namespace host
