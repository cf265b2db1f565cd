// Which file the picture was last saved as or loaded from, and whether it has
// changed since: the host hears of each file the DOS layer closes cleanly and
// looks at the picture each time the program is back at its command loop.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/convert/picture.h"
#include "platform/dos/doswatch.h"

namespace host::studio {

using convert::Sprite;

// The picture's 16 x 16 pixels as the editor's preview shows them in screen
// memory (valid on the graphics screen, as at the command loop).
Sprite shown_picture();

// The name the program is given for a file of the disk (the current
// directory): its host path relative to the disk, as the disk spells it,
// with a backslash between folders (sub\PIC.GRA); "" for a file outside the
// disk (the end of a link that leads out of it).
std::string disk_name_of(std::string_view host_path);

class PictureState {
public:
    // The DOS layer closed a file the program read or saved. A picture file
    // becomes the picture's name, the name it was loaded or saved as
    // (disk_name_of); what the screen then shows is the picture as saved or
    // loaded.
    void file_closed(platform::dos::FileEvent event, std::string_view path);
    // The program waits for a command and shows `picture`.
    void at_command_loop(const Sprite& picture);
    // A new blank picture of no name (the panel's New).
    void forget_name();

    const std::string& name() const { return name_; }
    // How many picture files have been saved or loaded so far: a face that
    // shows the name in a field puts it there again whenever this changes.
    unsigned files_closed() const { return files_closed_; }
    // Whether `path` (relative to the current directory) is the file the
    // picture is named after, as the program finds its name.
    bool is_file(const std::filesystem::path& path) const;
    bool changed() const { return changed_; }
    // "SHIP.GRA", "SHIP.GRA *", or "new picture" (with " *" once drawn on).
    std::string label() const;

private:
    std::string name_;
    Sprite baseline_{};           // the picture as last saved or loaded (blank at start)
    bool baseline_owed_ = false;  // a save or load closed; the next command loop shows its picture
    bool changed_ = false;
    unsigned files_closed_ = 0;
};

}  // namespace host::studio
