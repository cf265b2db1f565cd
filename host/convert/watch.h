// The converter's watch mode: the same run again whenever a file it reads
// changes, or a new file matching one of its patterns appears, until the
// user ends it with Ctrl-C (or SIGTERM).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host::convert {

// Whether a path is a pattern for the converter to expand (it holds * ? or
// [ and no file has that very name).
bool is_pattern(const std::string& path);

// The files a pattern matches, in name order.
std::vector<std::string> expand_pattern(const std::string& pattern);

// Runs `run` once, then again after each change to the watched paths
// (files or patterns, wildcards in their folders too): a file written,
// renamed, removed or linked, or a folder on the way renamed, removed or
// made. A folder missing at the start is waited for. Changes to the paths
// `own_output` tells, the watch's own outputs, are not changes. Gives 0 when
// ended by a signal, or 1 with a line on standard error when a folder
// cannot be watched.
int watch_and_run(const std::vector<std::string>& watched, const std::function<void()>& run,
                  const std::function<bool(const std::string&)>& own_output);

}  // namespace host::convert
