// The window entry of a build without SDL2.
#include "host/window_entry.h"

namespace host {

int run_in_window(bool, std::string& error) {
    error = "this build has no window; run headless with --keys TEXT or --keys-file FILE";
    return -1;
}

}  // namespace host
