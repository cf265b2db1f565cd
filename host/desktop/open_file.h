// A picture file named on the command line is opened by the program's own
// load command, typed at start: the load is the program's (its checks, its
// reports) and the session's journal holds it like any other keys.
#pragma once

#include <string>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/input.h"

namespace host {

// Whether a command-line argument names a picture to open (by its extension,
// .gra, .gfx or .asc in any case) rather than a disk folder; an existing
// folder is always the disk.
bool names_picture_file(const std::string& arg);

// Where the run's disk is and what it types first.
struct StartPlan {
    std::string disk;                 // the disk folder; empty: where the user started
    std::vector<desk::Input> inputs;  // the load command, when a file is opened
};

// Decides the disk and the load command for a run. `disk` is the folder the
// user gave (may be empty), `home_disk` asks for ~/Mosaiko when no folder is
// given (made when missing), `file` a picture to open (may be empty). A file
// with no folder given makes its own folder the disk; with a folder given it
// must lie in that folder. False with a one-line reason otherwise.
bool plan_start(const std::string& disk, bool home_disk, const std::string& file, StartPlan& plan, std::string& error);

// Hands the desk some inputs first, then those of another source.
class LeadingInputs : public desk::InputSource {
public:
    LeadingInputs(std::vector<desk::Input> first, desk::InputSource& then) : first_(std::move(first)), then_(then) {}
    void more(desk::Desk& desk, bool wait) override;

private:
    std::vector<desk::Input> first_;
    std::size_t next_ = 0;
    desk::InputSource& then_;
};

}  // namespace host
