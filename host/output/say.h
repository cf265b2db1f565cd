// A command's messages on its standard output and error, written through C's
// streams: including the C++ streams would set them and their locales up at
// every start, a fifth of a millisecond of each run's.
#pragma once

#include <cstdio>
#include <string_view>

namespace host {

inline void say(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }
inline void say_out(std::string_view text) { say(stdout, text); }
inline void say_err(std::string_view text) { say(stderr, text); }

}  // namespace host
