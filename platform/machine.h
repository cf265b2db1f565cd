// Starting and stopping the emulated PC.
#pragma once

#include "platform/halt.h"

namespace platform {

struct MachineOptions {
    bool graphics_driver = true;  // whether the resident graphics driver is loaded
};

// A cold start: memory, display, keyboard, console, open files and the driver
// all start afresh.
void boot_machine(const MachineOptions& options = {});

}  // namespace platform
