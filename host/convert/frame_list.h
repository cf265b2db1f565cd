// A frames file: the inputs of a sheet or GIF one a line, in order, each
// with its own time if it has one.
//
//     # the walk cycle
//     walk-0.GRA=200
//     walk-1.GRA
//
// A line names an input by its path from the file's folder (or from the
// root); `=MS` after it, a number of milliseconds, is that frame's time.
// Empty lines and lines that start with # are skipped, and spaces around a
// name and its time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host::convert {

// Larger than any list of frames a sheet can hold.
constexpr std::size_t kMostFrameListBytes = std::size_t{1} << 20;

// The inputs a frames file lists, and each one's time (0 for none). False
// with the reason, naming the line.
bool read_frame_list(const std::string& path, std::vector<std::string>& inputs, std::vector<int>& durations_ms,
                     std::string& why);

}  // namespace host::convert
