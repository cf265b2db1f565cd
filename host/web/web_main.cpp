// Mosaiko as a web page: the machine runs in the browser, its disk kept in
// the browser's storage, and it starts again whenever the user asks.
#include <unistd.h>

#include "host/runner.h"
#include "host/web/page_bridge.h"
#include "host/web/page_keys.h"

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
            host::web::PageKeys keys;
            status = host::run_editor(keys);
            // The program may have switched the display on its way out.
            keys.show_if_changed();
        }
        host::web::page::wait_for_restart(status);
    }
}
