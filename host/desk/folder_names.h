// The names of a folder's entries as a typed name reaches them (ASCII
// letters in either case), read from the folder once: an upload of many
// files looks each one's name up here, where reading the folder for every
// file would cost a thousand-file upload a million entries read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host::desk {

class FolderNames {
public:
    // The folder's entries as they are now (none when it cannot be read).
    explicit FolderNames(const std::filesystem::path& folder);
    // The entry that `name` reaches, as name_in_any_case (disk_files.h) finds it
    // in the folder: `name` itself when there is an entry of exactly that
    // name, else the first of its spellings in other cases, else "".
    std::string found(std::string_view name) const;
    // An entry of this name was made in the folder by the holder itself.
    void add(const std::string& name);

private:
    std::unordered_map<std::string, std::vector<std::string>> spellings_;  // by the name folded
};

}  // namespace host::desk
