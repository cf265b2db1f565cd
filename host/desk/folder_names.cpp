// A folder's names, read once, looked up as the program's lookup compares them.
#include "host/desk/folder_names.h"

#include <algorithm>

#include "host/desk/disk_files.h"

namespace host::desk {
namespace {

// Only ASCII letters fold, as platform::dos compares names.
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

FolderNames::FolderNames(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        add(it->path().filename().string());
}

std::string FolderNames::found(std::string_view name) const {
    if (!not_a_file_name(name).empty()) return {};
    auto at = spellings_.find(folded(name));
    if (at == spellings_.end()) return {};
    const std::vector<std::string>& names = at->second;
    if (std::find(names.begin(), names.end(), name) != names.end()) return std::string(name);
    return *std::min_element(names.begin(), names.end());
}

void FolderNames::add(const std::string& name) {
    std::vector<std::string>& names = spellings_[folded(name)];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace host::desk
