// Input names found as the editor finds them: a name typed in the wrong case
// still names the file, when the directory holds only one that fits.
#pragma once

#include <string>

namespace host::convert {

// The path to read for a typed one: itself when it names anything (or when
// nothing fits it), else the one file of its directory whose name differs
// from it only in the case of its letters. False, naming them, when more
// than one does.
bool find_input(const std::string& typed, std::string& found, std::string& why);

}  // namespace host::convert
