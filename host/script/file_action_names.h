// The key-script names of the host's file actions (host/desk/disk_files.h),
// in any case: <DeleteFile-NAME>, <RenameFile-NAME-NEW>,
// <DuplicateFile-NAME-NEW> and <DropFile-NAME-BYTES>. A NAME is the file's
// name as the disk spells it, its case kept; each byte of it that is '%',
// '-', '<', '>', a space or anything but printable ASCII is written %XX, in
// hexadecimal. BYTES are a dropped file's bytes, two hexadecimal digits each.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/desk/input.h"
#include "host/help/file_limits.h"

namespace host {

// The longest name of a file action: a drop of the largest picture file
// under the longest file name, every byte of it escaped.
constexpr std::size_t kLongestFileActionName =
    sizeof "DuplicateFile" - 1 + 2 * (1 + 3 * NAME_MAX) + 2 * help::kMaxPictureFileBytes;

enum class FileActionName { NotFileAction, Action, Bad };

// Reads a name (without its brackets) and appends its input; `why` says
// what is wrong with a Bad one.
FileActionName parse_file_action_name(std::string_view name, std::vector<desk::Input>& out, std::string& why);

// The script text of a file action: "<DeleteFile-SHIP.GRA>" and the like.
std::string file_action_text(const desk::Input& input);

// A file's name as a file action writes it, and back; false when `text`
// has a '%' without two hexadecimal digits after it.
std::string escape_file_name(std::string_view name);
bool unescape_file_name(std::string_view text, std::string& name);

}  // namespace host
