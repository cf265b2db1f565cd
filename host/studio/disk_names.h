// Names for files brought onto the disk from outside, dropped on the window
// or uploaded to the page: each must be a name the user can type at the
// editor's file prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/output/typed_name.h"

namespace host::studio {

// The name a file brought in gets: printable ASCII only, no directory or
// drive separators, not hidden, and short enough to type, keeping its
// extension where it can. Never empty.
std::string disk_name_for(std::string_view uploaded);

}  // namespace host::studio
