// Every key and mouse action in one reference for the manual page: the help
// table's parts (the program's keys, the mouse, the window's own keys, the
// studio panel) and the drawing tools' Ctrl keys from the tool table, each
// part a subsection of scdoc, the source the manual pages are written in.
#pragma once

#include <string>

namespace host {

std::string key_reference_scdoc();

}  // namespace host
