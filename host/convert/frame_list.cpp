// Reading a frames file, found as an input is found, all of it or nothing.
#include "host/convert/frame_list.h"

#include <filesystem>
#include <string_view>

#include "host/convert/input_names.h"
#include "host/convert/options.h"
#include "host/convert/output_file.h"

namespace host::convert {
namespace {

// The carriage return counts as blank because lines are cut at the newline alone, which leaves it
// at the end of a CRLF line.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// False for an empty string, so a line ending in a bare = keeps it as part of the name.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool read_frame_list(const std::string& path, std::vector<std::string>& inputs, std::vector<int>& durations_ms,
                     std::string& why) {
    std::string found;
    std::vector<uint8_t> bytes;
    if (!find_input(path, found, why) || !read_whole(found, kMostFrameListBytes, bytes, why)) return false;
    if (bytes.size() > kMostFrameListBytes)
        return why = "larger than the " + std::to_string(kMostFrameListBytes >> 20) + " MiB a frames file may have",
               false;
    // Taken from the path as given, not from the one found; without a directory it is empty, and
    // the names stay as written.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Gathered here and appended only after the last line passes, so a failure leaves the caller's
    // lists untouched.
    std::vector<std::string> names;
    std::vector<int> times;
    int line_number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so the number in a message matches
        // the file.
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        std::string where = "line " + std::to_string(line_number) + ": ";
        if (line.find('\0') != std::string_view::npos) return why = where + "a name with a NUL byte in it", false;
        // A name may hold an = of its own; a number after the last one is the time.
        int ms = 0;
        // a=b.gra=200 gives the name a=b.gra and 200 ms; in a=1.gra the part after the = is not
        // all digits, so the whole line is the name.
        std::size_t equals = line.rfind('=');
        if (equals != std::string_view::npos && all_digits(trimmed(line.substr(equals + 1)))) {
            std::string_view number = trimmed(line.substr(equals + 1));
            // A written 0 is refused, since 0 in the list stands for a frame with no time of its
            // own.
            if (!parse_option_number(number, ms) || ms < 1 || ms > kMostFrameMs)
                return why = where + "a frame lasts 1 to " + std::to_string(kMostFrameMs) + " ms, not " +
                             std::string(number),
                       false;
            line = trimmed(line.substr(0, equals));
            if (line.empty()) return why = where + "no input before the =", false;
        }
        std::filesystem::path name{std::string(line)};
        names.push_back(name.is_absolute() ? name.string() : (folder / name).string());
        times.push_back(ms);
    }
    // Both lists grow by the same count, after whatever they already held.
    inputs.insert(inputs.end(), names.begin(), names.end());
    durations_ms.insert(durations_ms.end(), times.begin(), times.end());
    return true;
}

}  // namespace host::convert
