// Reading back the one-line constant list that the editor exports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/convert/picture.h"

namespace host::convert {

// Parses "Const  NAME = ( n,n,...,);" with 256 numbers 0 to 15 written as the
// editor writes them, column by column; false with the first thing that
// differs from that.
bool parse_include(std::string_view text, Sprite& out, std::string& name, std::string& why);

}  // namespace host::convert
