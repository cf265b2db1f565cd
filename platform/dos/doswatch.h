// A window onto the DOS layer for the host: it hears of every file the
// program has read or saved, once the file is closed cleanly. It sees only
// what has happened and changes nothing the program sees.
#pragma once

namespace platform::dos {

enum class FileEvent { Read, Saved };

// `path` is the file's host path (relative to the disk, or absolute).
using FileWatcher = void (*)(FileEvent event, const char* path, void* context);

// One watcher at a time; nullptr: nobody listens.
void set_file_watcher(FileWatcher watcher, void* context);

namespace detail {
void tell_watcher(FileEvent event, const char* path);
}  // namespace detail

}  // namespace platform::dos
