// Opens the window module that sits beside the program and runs the editor in it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "host/window_entry.h"

namespace host {
namespace {

// The folder of the running program, from the kernel rather than argv[0],
// so a program started through PATH or a link still finds its module.
std::string program_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<std::size_t>(n));
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

int run_in_window(const WindowOptions& options, std::string& error) {
    std::string module = program_folder() + "/" + MOSAIKO_WINDOW_MODULE;
    // The module is never closed: SDL may keep threads of its own to the end.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "cannot load the window module " + module + ": " + (why ? why : "unknown reason") +
                " (headless runs need no window: --keys TEXT or --keys-file FILE)";
        return -1;
    }
    auto entry = reinterpret_cast<WindowEntry>(dlsym(handle, kWindowEntryName));
    if (entry == nullptr) {
        error = "the window module " + module + " has no entry " + kWindowEntryName;
        return -1;
    }
    return entry(&options, &error);
}

}  // namespace host
