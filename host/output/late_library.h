// A shared library the program opens when a run first calls it rather than
// at every start: libpng and giflib serve only the runs that read or write a
// PNG or a GIF, and loading and relocating them cost every other run.
#pragma once

#include <mutex>
#include <string>

namespace host {

class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : soname_(soname) {}

    // Opens the library the first time (from any thread); false, with why,
    // when it cannot be opened. What can fail is checked here, before a
    // picture is begun, so that the user is told why.
    bool open(std::string& why);

    // The library's function `name`, of type Function. A library that cannot
    // be opened, or lacks the function, ends the run with a message: the
    // library installed is not the one the program was built for.
    template <class Function>
    Function* function(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }

private:
    void* symbol(const char* name);

    const char* soname_;
    std::once_flag opening_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace host
