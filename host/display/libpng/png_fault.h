// What libpng said when it gave up on a picture, for the reader and the
// writer alike: libpng's error pointer is a PngFault, its error callback
// keeps the message and jumps back to the caller's setjmp, and its warnings
// are not a user's business.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdio>

namespace host {

struct PngFault {
    static constexpr std::size_t kMessageBytes = 200;
    char message[kMessageBytes] = "";
};

inline void keep_png_fault(png_structp png, png_const_charp message) {
    auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    std::snprintf(fault->message, PngFault::kMessageBytes, "%s", message);
    png_longjmp(png, 1);
}

inline void ignore_png_warning(png_structp, png_const_charp) {}

}  // namespace host
