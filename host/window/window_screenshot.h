// The window's screenshot key: the display as a PNG at its native
// resolution, in the current directory, under a name not yet taken.
#pragma once

#include <string>

namespace host {

// mosaiko-001.png, mosaiko-002.png, ...: the first of these not in `dir`.
std::string free_screenshot_name(const std::string& dir = ".");

// Writes the display; false with a reason when it cannot be written.
bool save_screenshot(std::string& written, std::string& error);

}  // namespace host
