// Names on the DOS layer's disk as the host sees them: which entries a name
// matches in any case, and which file a name typed for DOS reaches.
#pragma once

#include <climits>
#include <cstddef>
#include <string_view>

namespace platform::dos {

constexpr std::size_t kHostPathMax = PATH_MAX;

// The entries of a directory whose names equal a name but for the case of
// its ASCII letters: how many, and the two that sort first (directory order
// is not stable, so no choice may depend on it).
struct CaseMatches {
    int count = 0;
    char first[NAME_MAX + 1] = "";
    char second[NAME_MAX + 1] = "";
};

// False when the directory cannot be listed.
bool find_case_matches(const char* dir, std::string_view name, CaseMatches& out);

// The host path, relative to the disk, of the file or folder that the name
// typed for DOS reaches, as the file commands would find it; false when it
// reaches none.
bool find_typed_name(const char* typed, char (&path)[kHostPathMax]);

}  // namespace platform::dos
