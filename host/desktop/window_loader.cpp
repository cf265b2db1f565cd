// Opens the window module and runs the editor in it, or shows a refusal in
// its dialog. The module is found from the program's own place: beside it in
// a build tree, in the module folder of the installed layout
// (PREFIX/bin/mosaiko, PREFIX/lib/mosaiko/), so a prefix moved elsewhere
// still works.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "host/desktop/window_entry.h"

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

// Where the module may be, relative to the program's folder, in the order tried.
constexpr const char* kModuleFolders[] = {"", MOSAIKO_MODULE_FOLDER_FROM_PROGRAM "/"};

// The first place that holds the module; the installed one when none does.
std::string module_path() {
    std::string folder = program_folder(), path;
    for (const char* relative : kModuleFolders) {
        path = folder + "/" + relative + MOSAIKO_WINDOW_MODULE;
        if (::access(path.c_str(), F_OK) == 0) break;
    }
    return path;
}

// The module's entry `name`, with the module opened first; null with a
// reason when either cannot be had. The module is never closed: SDL may keep
// threads of its own to the end.
void* module_entry(const char* name, std::string& error) {
    std::string module = module_path();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "cannot load the window module " + module + ": " + (why ? why : "unknown reason") +
                " (headless runs need no window: --keys TEXT or --keys-file FILE)";
        return nullptr;
    }
    void* entry = dlsym(handle, name);
    if (entry == nullptr) error = "the window module " + module + " has no entry " + name;
    return entry;
}

}  // namespace

int run_in_window(const WindowOptions& options, std::string& error) {
    auto entry = reinterpret_cast<WindowEntry>(module_entry(kWindowEntryName, error));
    return entry == nullptr ? -1 : entry(&options, &error);
}

bool show_refusal(const std::string& message) {
    std::string error;
    auto entry = reinterpret_cast<RefusalEntry>(module_entry(kRefusalEntryName, error));
    return entry != nullptr && entry(&message);
}

}  // namespace host
