// The command line of mosaiko.
#pragma once

#include <string>
#include <vector>

#include "host/desk/input.h"
#include "host/desk/runner.h"
#include "host/desktop/run_outputs.h"
#include "host/output/exit_status.h"

namespace host {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;  // --keys or --keys-file was given
    bool with_driver = true;
    std::vector<desk::Input> inputs;  // the script of --keys
    std::string keys_file;            // of --keys-file, checked and read when the run starts
    bool integer_scale = false;       // the window shows whole multiples of the display
    bool stop_before_exit = false;    // a headless run ends where the program last waited for a command
    std::string disk;                 // the folder that is the machine's disk; empty: here
    bool home_disk = false;           // no folder given: ~/Mosaiko is the disk
    std::string open;                 // a picture to load at start, by the program's own command
    std::string link;                 // a sprite link whose pictures go into the disk, the first opened
    RunOutputs outputs;
};

// Parses argv; on failure returns false with a one-line message.
bool parse_command_line(const std::vector<std::string>& args, Options& options, std::string& error);

std::string usage_text();

}  // namespace host
