// The shelf's file operations, done by the host on the disk folder: the
// program never sees them, so they are never done to the file the picture
// is named after, and never replace a file whose name the disk has in any case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/studio/picture_state.h"

namespace host::studio {

// Each gives "" when done, or why not (nothing is changed then).
std::string duplicate_file(const std::filesystem::path& folder, std::string_view from, std::string_view to);
std::string rename_file(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                        const PictureState& state);
std::string delete_file(const std::filesystem::path& folder, std::string_view name, const PictureState& state);

// The disk's name for `name` in any case, or "" when it has none.
std::string name_on_disk(const std::filesystem::path& folder, std::string_view name);

// Writes bytes as a new file of the folder, whole or not at all; with
// `replace`, an existing file of that name (in any case) is replaced.
std::string write_new_file(const std::filesystem::path& folder, std::string_view name,
                           const std::vector<uint8_t>& bytes, bool replace);

// A file dropped on the window, copied into the folder under its own name:
// only a .GRA, .GFX or .ASC, of at most help::kMaxPictureFileBytes.
std::string copy_into(const std::filesystem::path& folder, const std::filesystem::path& source, bool replace);

}  // namespace host::studio
