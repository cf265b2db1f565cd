// The case-folding look-up is the DOS layer's, so that the converter and the
// editor take the same file for the same name.
#include "host/convert/input_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos/dosname.h"

namespace host::convert {

bool find_input(const std::string& typed, std::string& found, std::string& why) {
    namespace fs = std::filesystem;
    found = typed;
    struct stat st;
    if (::lstat(typed.c_str(), &st) == 0 || errno != ENOENT) return true;
    fs::path path(typed);
    std::string name = path.filename().string();
    fs::path dir = path.parent_path();
    platform::dos::CaseMatches matches;
    if (name.empty() || !platform::dos::find_case_matches(dir.empty() ? "." : dir.c_str(), name, matches) ||
        matches.count == 0)
        return true;  // reading it says what is wrong
    if (matches.count == 1) {
        found = (dir / matches.first).string();
        return true;
    }
    std::string a = (dir / matches.first).string(), b = (dir / matches.second).string();
    why = "cannot be read: no such file, and " +
          (matches.count == 2
               ? "two differ from it only in case: " + a + " and " + b
               : std::to_string(matches.count) + " differ from it only in case: " + a + ", " + b + " and more");
    return false;
}

}  // namespace host::convert
