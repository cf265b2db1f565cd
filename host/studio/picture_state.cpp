// The picture's name and saved state.
#include "host/studio/picture_state.h"

#include <filesystem>

#include "editor/screen/grid.h"
#include "host/convert/formats.h"
#include "platform/display.h"

namespace host::studio {

// Tracks the name and unsaved changes of the edited picture by comparing screen pixels with a
// baseline. Closing a picture file sets the name but only marks the baseline as owed, since no
// picture is passed with that event; the next at_command_loop takes it from the screen and
// compares each later picture with it.
Sprite shown_picture() {
    Sprite s;
    for (int j = 0; j < convert::kSpriteSide; ++j)
        for (int i = 0; i < convert::kSpriteSide; ++i)
            s.at(i, j) = static_cast<uint8_t>(platform::get_pixel(editor::kPreviewLeft + i, editor::kPreviewTop + j));
    return s;
}

void PictureState::file_closed(platform::dos::FileEvent, std::string_view path) {
    // An include file is an export: the picture keeps its name.
    convert::Format f = convert::format_of_path(path);
    if (f != convert::Format::Gra && f != convert::Format::Gfx && f != convert::Format::Asc) return;
    name_ = std::filesystem::path(std::string(path)).filename().string();
    baseline_owed_ = true;
}

void PictureState::at_command_loop(const Sprite& picture) {
    if (baseline_owed_) {
        baseline_ = picture;
        baseline_owed_ = false;
    }
    changed_ = picture.pixels != baseline_.pixels;
}

void PictureState::forget_name() {
    name_.clear();
    baseline_ = Sprite{};
    // Drops a baseline still owed by an earlier load or save, so the next command loop compares
    // with the blank picture.
    baseline_owed_ = false;
}

std::string PictureState::label() const {
    return (name_.empty() ? std::string("new picture") : name_) + (changed_ ? " *" : "");
}

}  // namespace host::studio
