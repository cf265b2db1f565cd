// Names as messages show them.
#pragma once

#include <string>

namespace host {

// The name with control characters and backslashes escaped (\n, \t, \\,
// \xNN), so that no file name can break a message's line or forge another.
std::string shown(const std::string& name);

}  // namespace host
