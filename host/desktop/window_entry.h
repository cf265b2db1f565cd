// The seam between the command line and the window. The window lives in a
// module beside the program, opened only when a window is asked for, so a
// headless run loads no display library.
#pragma once

#include <string>
#include <vector>

#include "host/desk/input.h"

namespace host {

// What the command line asks of the window.
struct WindowOptions {
    bool with_driver = true;
    bool integer_scale = false;
    std::vector<desk::Input> start;  // keys typed first, as if by the user (into the journal too)
};

// Runs the editor in a window until it ends; returns the exit status, or -1
// with a reason when the module cannot be loaded or no window can be opened.
int run_in_window(const WindowOptions& options, std::string& error);

// Shows why a run that would have opened a window refuses to start, in a
// dialog of its own until the user dismisses it: a program started from the
// desktop has no terminal to show its standard error. False when the module
// cannot be loaded or no dialog could be shown.
bool show_refusal(const std::string& message);

// The module's entry points, by name, and their types.
constexpr const char* kWindowEntryName = "mosaiko_run_window";
using WindowEntry = int (*)(const WindowOptions* options, std::string* error);
constexpr const char* kRefusalEntryName = "mosaiko_show_refusal";
using RefusalEntry = bool (*)(const std::string* message);

}  // namespace host
