// The machine's disk is a folder of the host: the editor's file names are
// relative to it. The process works in that folder, so paths the user gave
// for other things are made absolute before it moves there.
#pragma once

#include <string>

namespace host {

// Makes `path` absolute against the directory the user started in; empty
// stays empty.
std::string from_start_directory(const std::string& path);

// Moves the process into `folder` (empty: stays where it is). False with a
// one-line reason when the folder is missing, not a folder or unreadable.
bool enter_disk(const std::string& folder, std::string& error);

// The current folder as a person reads it: absolute, the home folder as "~".
std::string disk_label();

}  // namespace host
