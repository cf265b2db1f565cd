// The shelf's file operations on the disk folder, as the panel and the page
// offer them: each is checked here (never the file the picture is named
// after, a new name only one the program can be given, never over a name
// the disk has in any case) and then carried out as the host action it is
// (host/desk/disk_files.h), which the window journals and a replay repeats.
// A shelf item stands for its exact name on the disk; the case-free lookup
// is for names typed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/desk/input.h"
#include "host/studio/picture_state.h"

namespace host::studio {

// Each gives "" with the action in `out`, or why not.
std::string duplicate_action(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                             desk::Input& out);
std::string rename_action(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                          const PictureState& state, desk::Input& out);
std::string delete_action(const std::filesystem::path& folder, std::string_view name, const PictureState& state,
                          desk::Input& out);
// A file dropped on the window, copied into the folder under its own name:
// only a .GRA, .GFX or .ASC, of at most help::kMaxPictureFileBytes. With
// `replace`, a name the disk has in another case is written under the
// disk's own spelling.
std::string drop_action(const std::filesystem::path& folder, const std::filesystem::path& source, bool replace,
                        desk::Input& out);

// The same, checked and carried out at once: "" when done, or why not
// (nothing is changed then).
std::string duplicate_file(const std::filesystem::path& folder, std::string_view from, std::string_view to);
std::string rename_file(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                        const PictureState& state);
std::string delete_file(const std::filesystem::path& folder, std::string_view name, const PictureState& state);
std::string copy_into(const std::filesystem::path& folder, const std::filesystem::path& source, bool replace);

// The disk's name for `name` in any case (itself when the disk has it as
// it is), or "" when it has none.
std::string name_on_disk(const std::filesystem::path& folder, std::string_view name);

// Writes bytes as a new file of the folder, whole or not at all; with
// `replace`, an existing file of that name (in any case) is replaced.
std::string write_new_file(const std::filesystem::path& folder, std::string_view name,
                           const std::vector<uint8_t>& bytes, bool replace);

// Where an export's files go in the disk folder: each under the disk's own
// spelling of its name when the disk has it in any case, so that a map
// names the file as it is written, and the question to ask before any of
// them is replaced (empty when none is there).
struct ExportFiles {
    std::vector<std::string> names;
    std::string question;
};
ExportFiles export_files(const std::filesystem::path& folder, const std::vector<std::string>& wanted);

// Writes each file whole under its name (`contents` in the same order);
// with `replace`, over one that is there. "" when all were written, else
// why the first that failed was not.
std::string write_exports(const std::filesystem::path& folder, const ExportFiles& files,
                          const std::vector<std::vector<uint8_t>>& contents, bool replace);

}  // namespace host::studio
