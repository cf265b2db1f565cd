// The seam between the command line and the window: the window is built
// only where SDL2 is, and the rest of the host does not depend on it.
#pragma once

#include <string>

namespace host {

// Runs the editor in a window until it ends; returns the exit status, or -1
// with a reason when no window can be opened.
int run_in_window(bool with_driver, std::string& error);

}  // namespace host
