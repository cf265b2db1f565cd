// The longest name the editor's file prompt takes, in one place for every
// part of the host that offers or checks a name the user would type there.
#pragma once

#include <cstddef>

#include "editor/screen/pstring.h"

namespace host {

// The prompt keeps this many characters of what is typed.
constexpr std::size_t kTypedNameMax = editor::STR14::kCapacity;

}  // namespace host
