// The window's screenshot key: the display as a PNG at its native
// resolution, in the disk folder (the current directory), under a name not
// yet taken.
#pragma once

#include <string>

namespace host {

// Creates the first of mosaiko-001.png, mosaiko-002.png, ... that nothing in
// `dir` is called, not even a dangling symbolic link: the create is exclusive
// and never follows a link. Gives the open descriptor and the name, or -1
// with errno set.
int create_screenshot_file(const std::string& dir, std::string& name);

// Writes the display; false with a reason when it cannot be written.
bool save_screenshot(std::string& written, std::string& error);

}  // namespace host
