// A sprite link's pictures put into a disk folder as files of their own,
// under names that no file there has in any case, so that the first can be
// opened as a file named on the command line is. The desktop's `mosaiko
// LINK` and the page both put them so.
#pragma once

#include <string>
#include <vector>

#include "host/convert/sprite_link.h"

namespace host::convert {

// The files are LINK01.GRA, LINK02.GRA and on: names the editor's prompt
// takes, up to this number.
constexpr int kMostLinkFileNumber = 9999;

// Writes each picture of the link into `folder` under the lowest free
// number, none replacing a file there (whatever the case of its name).
// Gives the names in the link's order, or false with the reason and no file
// of them left.
bool write_link_files(const std::string& folder, const SpriteLink& link, std::vector<std::string>& names,
                      std::string& error);

// Writes the link's palette into `folder` as a GIMP palette, LINK01.GPL or
// the lowest number free as above. Gives its name, or false with the reason
// and no file written.
bool write_link_palette(const std::string& folder, const Palette& palette, std::string& name, std::string& error);

}  // namespace host::convert
