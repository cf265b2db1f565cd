// Which file the picture was last saved as or loaded from, and whether it has
// changed since: the host hears of each file the DOS layer closes cleanly and
// looks at the picture each time the program is back at its command loop.
#pragma once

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

class PictureState {
public:
    // The DOS layer closed a file the program read or saved. A picture file
    // becomes the picture's name; what the screen then shows is the picture
    // as saved or loaded.
    void file_closed(platform::dos::FileEvent event, std::string_view path);
    // The program waits for a command and shows `picture`.
    void at_command_loop(const Sprite& picture);
    // A new blank picture of no name (the panel's New).
    void forget_name();

    const std::string& name() const { return name_; }
    bool changed() const { return changed_; }
    // "SHIP.GRA", "SHIP.GRA *", or "new picture" (with " *" once drawn on).
    std::string label() const;

private:
    std::string name_;
    Sprite baseline_{};           // the picture as last saved or loaded (blank at start)
    bool baseline_owed_ = false;  // a save or load closed; the next command loop shows its picture
    bool changed_ = false;
};

}  // namespace host::studio
