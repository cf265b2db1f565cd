// Names for files brought onto the disk from outside, dropped on the window
// or uploaded to the page: each must be a name the user can type at the
// editor's file prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/screen/pstring.h"

namespace host::studio {

// The prompt keeps this many characters of a name.
constexpr std::size_t kTypableNameLength = sizeof(editor::STR14::ch) - 1;

// The name a file brought in gets: printable ASCII only, no directory or
// drive separators, not hidden, and short enough to type, keeping its
// extension where it can. Never empty.
std::string disk_name_for(std::string_view uploaded);

}  // namespace host::studio
