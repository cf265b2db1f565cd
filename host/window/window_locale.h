// The character set the window's titles reach the desktop in. The titles are
// UTF-8; X hands a title to the window manager as UTF-8 only when the
// program runs in a locale it can convert from, and a program that never
// sets its locale runs in C, where the desktop shows the bytes as Latin-1.
#pragma once

#include <string>

namespace host {

// Takes the character set (only that: messages, numbers and sorting stay
// C's) from the environment, LC_ALL, LC_CTYPE or LANG. True when it is
// UTF-8; any other is given up for C's, and the titles must then be ASCII.
bool use_the_desktops_character_set();

// The title in ASCII: a dash for the dashes, "..." for an ellipsis, "x" for
// a multiplication sign, and "?" for any other character beyond ASCII.
std::string ascii_title(const std::string& utf8);

}  // namespace host
