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

#include "host/desk/folder_names.h"
#include "host/desk/input.h"
#include "host/studio/failure.h"
#include "host/studio/picture_state.h"

namespace host::studio {

// Each gives nothing with the action in `out`, or why not.
Outcome duplicate_action(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                         desk::Input& out);
Outcome rename_action(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                      const PictureState& state, desk::Input& out);
Outcome delete_action(const std::filesystem::path& folder, std::string_view name, const PictureState& state,
                      desk::Input& out);

// A file brought onto the disk from outside: dropped on the window or
// uploaded to the page, by the one rule both follow. Any file of at most
// help::kMaxPictureFileBytes is taken, under the name disk_name_for makes of
// its own (a name the prompt can type); when the disk has that name in any
// case, the user is asked before it is replaced, and the file is written
// under the disk's spelling.
struct Arrival {
    std::string source;    // the file's own name, as it came
    std::string name;      // the name disk_name_for gives it
    std::string found;     // the disk's file of that name in any case, or empty
    std::string target;    // the name it is written under: `found` when there is one, else `name`
    std::string question;  // asked before `found` is replaced; empty when nothing is
    std::string done;      // said once it is on the disk (the desk's words, desk::file_action_done)
    std::string declined;  // said when the user says no to the question
};
Arrival arrival_of(const std::filesystem::path& folder, std::string_view source);
// The same with the folder's names already read (many files brought in at once).
Arrival arrival_of(const desk::FolderNames& names, std::string_view source);
// What is said when the file is not taken for the reason `why`.
std::string not_uploaded(const Arrival& arrival, std::string_view why);
// Why a file of `size` bytes is not taken, known before a byte of it is
// read; nothing when its size is no reason.
Outcome refuse_size(const Arrival& arrival, std::uintmax_t size);
// The arrival's host action with the file's bytes, or why it is refused
// (too large, or a file to replace that the user did not agree to replace).
Outcome arrival_action(const Arrival& arrival, std::string bytes, bool replace, desk::Input& out);
// The same for a file of this machine, read here; also refused when it
// cannot be read.
Outcome drop_action(const std::filesystem::path& folder, const std::filesystem::path& source, bool replace,
                    desk::Input& out);

// The same, checked and carried out at once: nothing when done, or why not
// (nothing is changed then).
Outcome duplicate_file(const std::filesystem::path& folder, std::string_view from, std::string_view to);
Outcome rename_file(const std::filesystem::path& folder, std::string_view from, std::string_view to,
                    const PictureState& state);
Outcome delete_file(const std::filesystem::path& folder, std::string_view name, const PictureState& state);
Outcome copy_into(const std::filesystem::path& folder, const std::filesystem::path& source, bool replace);

// The disk's name for `name` in any case (itself when the disk has it as
// it is), or "" when it has none.
std::string name_on_disk(const std::filesystem::path& folder, std::string_view name);

// Writes bytes as a new file of the folder, whole or not at all; with
// `replace`, an existing file of that name (in any case) is replaced.
Outcome write_new_file(const std::filesystem::path& folder, std::string_view name, const std::vector<uint8_t>& bytes,
                       bool replace);

// The folder of the disk that exports go into, apart from the pictures (so
// that the shelf shows pictures only); it is made when an export is first
// written.
constexpr const char* kExportFolder = "export";

// Where an export's files go in the export folder of the disk folder `disk`:
// each under the folder's own spelling of its name when it has it in any
// case, so that a map names the file as it is written, and the question to
// ask before any of them is replaced (empty when none is there).
struct ExportFiles {
    std::vector<std::string> names;
    std::string question;
};
ExportFiles export_files(const std::filesystem::path& disk, const std::vector<std::string>& wanted);

// Writes each file whole under its name (`contents` in the same order) into
// the export folder of `disk`, making the folder when it is not there; with
// `replace`, over one that is there. Nothing when all were written, else
// why the first that failed was not.
Outcome write_exports(const std::filesystem::path& disk, const ExportFiles& files,
                      const std::vector<std::vector<uint8_t>>& contents, bool replace);

}  // namespace host::studio
