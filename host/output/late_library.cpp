// Opening a shared library on first use, with the loader's own words when it cannot.
#include "host/output/late_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace host {

bool LateLibrary::open(std::string& why) {
    std::call_once(opening_, [this] {
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) error_ = dlerror();
    });
    if (handle_ == nullptr) why = error_;
    return handle_ != nullptr;
}

void* LateLibrary::symbol(const char* name) {
    std::string why;
    void* found = open(why) ? dlsym(handle_, name) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "mosaiko: cannot call %s in %s: %s\n", name, soname_,
                     why.empty() ? "the library has no such function" : why.c_str());
        std::abort();
    }
    return found;
}

}  // namespace host
