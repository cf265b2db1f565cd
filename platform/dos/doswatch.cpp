// The one watcher of the DOS layer's closes.
#include "platform/dos/doswatch.h"

namespace platform::dos {

namespace {
FileWatcher g_watcher = nullptr;
void* g_context = nullptr;
}  // namespace

void set_file_watcher(FileWatcher watcher, void* context) {
    g_watcher = watcher;
    g_context = context;
}

namespace detail {
void tell_watcher(FileEvent event, const char* path) {
    if (g_watcher != nullptr) g_watcher(event, path, g_context);
}
}  // namespace detail

}  // namespace platform::dos
