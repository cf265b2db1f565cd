// giflib, opened when a run first writes a GIF. The program does not link
// giflib: it defines the functions of giflib that it calls itself, each
// handing its call on to the library's own (giflib_calls.cpp).
#pragma once

#include <string>

namespace host::convert {

// Opens giflib if it is not open yet; false, with the loader's reason, when
// it cannot be opened. Called before a GIF is begun.
bool open_giflib(std::string& why);

}  // namespace host::convert
