// The picture's name and saved state.
#include "host/studio/picture_state.h"

#include <filesystem>
#include <system_error>

#include "editor/screen/grid.h"
#include "host/convert/formats.h"
#include "platform/display.h"
#include "platform/dos/dosname.h"

namespace host::studio {

// Keeps the picture's name and its changed mark. Closing a picture file sets the name and leaves a
// baseline owed; the next command loop takes the picture shown then as that baseline, and later
// ones compare pixels with it.
Sprite shown_picture() {
    Sprite s;
    for (int j = 0; j < convert::kSpriteSide; ++j)
        for (int i = 0; i < convert::kSpriteSide; ++i)
            s.at(i, j) = static_cast<uint8_t>(platform::get_pixel(editor::kPreviewLeft + i, editor::kPreviewTop + j));
    return s;
}

std::string disk_name_of(std::string_view host_path) {
    namespace fs = std::filesystem;
    fs::path p{std::string(host_path)};
    if (p.is_absolute()) {
        std::error_code ec;
        fs::path disk = fs::current_path(ec);
        if (ec) return {};
        // Works on the path's text alone, following no links; no relative form gives an empty
        // path, and so no name.
        p = p.lexically_relative(disk);
    }
    p = p.lexically_normal();
    std::string name;
    for (const fs::path& part : p) {
        // After normalising, ".." is left only at the front, where the path climbs out of the
        // disk.
        if (part == ".." || part.empty()) return {};
        if (part == ".") continue;
        name += (name.empty() ? "" : "\\") + part.string();
    }
    return name;
}

void PictureState::file_closed(platform::dos::FileEvent, std::string_view path) {
    // An include file is an export: the picture keeps its name.
    convert::Format f = convert::format_of_path(path);
    if (f != convert::Format::Gra && f != convert::Format::Gfx && f != convert::Format::Asc) return;
    name_ = disk_name_of(path);
    baseline_owed_ = true;
    ++files_closed_;
}

bool PictureState::is_file(const std::filesystem::path& path) const {
    char found[platform::dos::kHostPathMax];
    if (name_.empty() || !platform::dos::find_typed_name(name_.c_str(), found)) return false;
    // Both sides are normalised, so ./SHIP.GRA and SHIP.GRA match.
    return std::filesystem::path(found).lexically_normal() == path.lexically_normal();
}

void PictureState::at_command_loop(const Sprite& picture) {
    if (baseline_owed_) {
        baseline_ = picture;
        baseline_owed_ = false;
    }
    // Pixels decide, so drawing a dot and removing it clears the mark again.
    changed_ = picture.pixels != baseline_.pixels;
}

void PictureState::forget_name() {
    name_.clear();
    baseline_ = Sprite{};
    // Otherwise a load still owed would make its picture the baseline; changed_ itself waits for
    // the next command loop.
    baseline_owed_ = false;
}

std::string PictureState::label() const {
    return (name_.empty() ? std::string("new picture") : name_) + (changed_ ? " *" : "");
}

}  // namespace host::studio
