// `mosaiko LINK`: a sprite link given on the command line, read whole before
// anything is written.
#pragma once

#include <string>

#include "host/convert/sprite_link.h"

namespace host {

// Reads the link's fragment, and every picture as the editor would load it.
// False with a one-line reason.
bool read_command_line_link(const std::string& address, convert::SpriteLink& link, std::string& error);

}  // namespace host
