// What a run leaves behind when it has ended, as the command line names
// them: a screenshot and dumps of the display.
#pragma once

#include <string>

namespace host {

struct RunOutputs {
    std::string screenshot;    // PNG of the display
    std::string dump_screen;   // the 32768 bytes of screen memory
    std::string dump_palette;  // 16 bytes, the palette registers
};

// Whether the outputs may be written when the run ends: none is the keys
// file (under any name) or another output's file; false with a reason.
bool check_outputs(const RunOutputs& outputs, const std::string& keys_file, std::string& error);

// Writes the requested outputs, each replaced whole; false with a reason
// when one cannot be written.
bool write_outputs(const RunOutputs& outputs, std::string& error);

}  // namespace host
