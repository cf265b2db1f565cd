// Files named on the command line (a screenshot, the dumps), written whole.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Replaced as the editor replaces a file, so that a failure leaves the old
// one as it was; a device or a pipe (/dev/stdout, a FIFO), which holds no
// file to keep, is written to straight. Gives 0 or the errno of what failed.
int write_command_output(const std::string& path, const void* bytes, std::size_t n);

}  // namespace host
