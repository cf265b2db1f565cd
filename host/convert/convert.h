// `mosaiko convert`: sprites between the editor's formats, PNG, sheets,
// palettes and source code, without a window.
#pragma once

#include <string>
#include <vector>

namespace host::convert {

constexpr int kConvertFailedStatus = 1;  // some input could not be converted
constexpr int kConvertUsageStatus = 2;   // the command line is wrong

// args: what follows "convert" on the command line. Gives the exit status.
int convert_main(const std::vector<std::string>& args);

}  // namespace host::convert
