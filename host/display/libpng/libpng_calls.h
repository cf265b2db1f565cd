// libpng, opened when a run first reads or writes a PNG. The program does not
// link libpng: it defines the functions of libpng that it calls itself, each
// handing its call on to the library's own (libpng_calls.cpp).
#pragma once

#include <string>

namespace host {

// Opens libpng if it is not open yet; false, with the loader's reason, when
// it cannot be opened. Called before a picture is begun.
bool open_libpng(std::string& why);

}  // namespace host
