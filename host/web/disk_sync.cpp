// fsync on the page's disk, in place of the C library's: the page writes the
// disk's changes to the browser's storage (shared_disk.js) and the program
// sleeps until the storage answers. emscripten's own fsync waits for the
// storage too, but writes the whole disk and reports success whatever the
// answer; here a refused write (a full storage) is EIO, as a full disk fails
// the program's write.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The page's JavaScript, kept as it is written: clang-format reads it as C++.
// clang-format off

// 1 when the program is to sleep until the storage has the disk; 0 for a
// file outside the stored disk, or for a call the page makes itself while
// the program sleeps (the page writes the disk to the storage once that call
// returns, and says when it could not); -1 for no such file.
EM_JS(int, sync_wanted_js, (int fd), {
    var stream = FS.getStream(fd);
    if (!stream) return -1;
    return Module.programAwake && stream.node.mount.type.syncfs ? 1 : 0;
});

// Whether the storage kept the disk; the program sleeps here (suspend.js).
EM_JS(int, sync_disk_js, (), {
    return Module.page.syncDisk().then(function (kept) { return kept ? 1 : 0; });
});
// clang-format on

}  // namespace

extern "C" int fsync(int fd) {
    int wanted = sync_wanted_js(fd);
    if (wanted < 0) {
        errno = EBADF;
        return -1;
    }
    if (wanted == 1 && sync_disk_js() == 0) {
        errno = EIO;
        return -1;
    }
    return 0;
}
