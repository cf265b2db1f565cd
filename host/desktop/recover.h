// `mosaiko recover`: the picture a session left, whatever way it ended, put
// on the disk as a .GRA the editor loads; and the sessions it knows listed.
#pragma once

#include <string>
#include <vector>

#include "host/output/exit_status.h"

namespace host {

// args: what follows "recover" on the command line. Gives the exit status.
int recover_main(const std::vector<std::string>& args);

std::string recover_usage();

}  // namespace host
