// The link is read on the converter's machine, booted here before the
// editor's run boots its own.
#include "host/desktop/open_link.h"

#include "host/convert/editor_files.h"

namespace host {

bool read_command_line_link(const std::string& address, convert::SpriteLink& link, std::string& error) {
    std::string why;
    if (!convert::parse_link_fragment(convert::fragment_of(address), link, why))
        return error = "cannot open the link: " + why, false;
    convert::EditorMachine machine;
    if (!convert::check_link_frames(machine, link, why)) return error = "cannot open the link: " + why, false;
    return true;
}

}  // namespace host
