// The host's own changes to the disk folder's files: the shelf's Delete,
// Rename and Duplicate and a file dropped on the window, as the panel and
// the page make them and a key script's file actions replay them. Each acts
// on the exact name it is given, as the disk spells it (a name differing
// only in case is another file), and never makes or replaces a file whose
// name the disk has in another case.
#pragma once

#include <string>
#include <string_view>

#include "host/desk/folder_names.h"
#include "host/desk/input.h"

namespace host::desk {

// DeleteFile, RenameFile, DuplicateFile or DropFile.
bool is_file_action(Action action);

// Carries out a file action on the files of `folder` (the disk: the current
// directory). "" when done, else why not; nothing is changed then.
//   DeleteFile    removes file_name()
//   RenameFile    renames file_name() to second(), never over a file
//   DuplicateFile writes a copy of file_name() as second(), a new file
//   DropFile      writes the bytes second() as file_name(), replacing the
//                 file of exactly that name if there is one
// With `known`, the folder's names as the caller holds them read and true
// (many files brought in at once), a new name is checked against those
// instead of the folder being read again.
std::string carry_out_file_action(const Input& action, const std::string& folder = ".",
                                  const FolderNames* known = nullptr);

// What a file action that was carried out did, as the title and the page's
// status line say it: "deleted SHIP.GRA", "renamed SHIP.GRA to BOAT.GRA",
// "Uploaded My Ship Picture.GRA as My Ship.GRA." (a file brought in names
// the file it came from when that had another name).
std::string file_action_done(const Input& action);

// The folder's entry whose name is `name` in any case: `name` itself when
// the folder has it, else the one that sorts first; "" when it has none.
std::string name_in_any_case(const std::string& folder, std::string_view name);

// Why a name cannot be a file of the folder itself (empty, "." or "..", a
// '/' or a NUL in it, too long); "" when it can.
std::string not_a_file_name(std::string_view name);

}  // namespace host::desk
