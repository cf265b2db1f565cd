// `mosaiko convert`: sprites between the editor's formats, PNG, sheets,
// palettes and source code, without a window.
#pragma once

#include <string>
#include <vector>

#include "host/output/exit_status.h"

namespace host::convert {

// args: what follows "convert" on the command line. Gives the exit status.
int convert_main(const std::vector<std::string>& args);

}  // namespace host::convert
