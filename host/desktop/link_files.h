// `mosaiko LINK`: the pictures of a sprite link put into the disk folder as
// files of their own, under names that no file there has in any case, so
// that the first can be opened as a file named on the command line is.
#pragma once

#include <string>
#include <vector>

#include "host/convert/sprite_link.h"

namespace host {

// The files are LINK01.GRA, LINK02.GRA and on: names the editor's prompt
// takes, up to this number.
constexpr int kMostLinkFileNumber = 9999;

// Reads a link given on the command line: its fragment, and every picture as
// the editor would load it. False with a one-line reason.
bool read_command_line_link(const std::string& address, convert::SpriteLink& link, std::string& error);

// Writes each picture of the link into `folder` under the lowest free
// number, each file whole, none replacing a file there (whatever the case
// of its name). Gives the names in the link's order, or false with the
// reason and no file of them left.
bool write_link_files(const std::string& folder, const convert::SpriteLink& link, std::vector<std::string>& names,
                      std::string& error);

}  // namespace host
