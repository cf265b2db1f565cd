// Mosaiko as a web page: the machine runs in the browser, its disk kept in
// the browser's storage, and it starts again whenever the user asks.
#include <unistd.h>

#include "host/web/page_bridge.h"
#include "host/web/page_desk.h"

namespace {

// The program's current directory: the whole of the disk.
constexpr const char* kDiskPath = "/disk";

}  // namespace

int main() {
    host::web::page::mount_disk(kDiskPath);
    if (::chdir(kDiskPath) != 0) return 1;
    for (;;) {
        int status;
        {
            host::web::PageDesk desk;
            status = desk.run();
        }
        host::web::page::wait_for_restart(status);
    }
}
