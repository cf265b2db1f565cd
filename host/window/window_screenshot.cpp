// The window's screenshot key: free names and the PNG of the display.
#include "host/window/window_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/display/png_writer.h"
#include "host/display/render.h"

namespace host {

namespace {

// The number is padded to at least three digits, so 1000 gives mosaiko-1000.png, and even the
// longest name fits the 32-byte buffer.
constexpr unsigned kMaxScreenshots = 99999;

}  // namespace

int create_screenshot_file(const std::string& dir, std::string& name) {
    for (unsigned n = 1; n <= kMaxScreenshots; ++n) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "mosaiko-%03u.png", n);
        std::string path = dir + "/" + candidate;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        // Only a taken name moves the search on; another error, such as a missing folder, would
        // fail for each number alike.
        if (errno != EEXIST && errno != EINTR) return -1;
        // Undoes the loop's increment: at n = 1 it drops to 0 and comes back to 1.
        if (errno == EINTR) --n;  // the same name again
    }
    errno = EEXIST;
    return -1;
}

bool save_screenshot(std::string& written, std::string& error) {
    int fd = create_screenshot_file(".", written);
    if (fd < 0) {
        error = std::string("cannot create a screenshot in the disk folder: ") + std::strerror(errno);
        return false;
    }
    // From here the stream owns the descriptor, and fclose closes both; only when fdopen fails
    // must it be closed by hand.
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        ::close(fd);
        ::unlink(written.c_str());
        error = "cannot write " + written;
        return false;
    }
    Image image;
    render_display(image);
    bool ok = write_png(out, written, image, error);
    // Closing flushes the buffered bytes, so a full disk may show only here. fclose stands first
    // in the test to run even after a failed write, whose own reason is then kept.
    if (std::fclose(out) != 0 && ok) {
        error = "cannot write " + written;
        ok = false;
    }
    if (!ok) ::unlink(written.c_str());  // no half-written picture left behind
    return ok;
}

}  // namespace host
