// Starting and stopping the emulated PC.
#pragma once

namespace platform {

// Thrown when the program ends (the runtime's Halt): unwinds to the host,
// which turns it into the process's exit status.
struct ProgramHalt {
    int code;
};

// Thrown when the host has no more input to give while the program waits for
// a key: the machine is switched off mid-run.
struct MachineOff {};

[[noreturn]] void HALT(int code);

struct MachineOptions {
    bool graphics_driver = true;  // whether the resident graphics driver is loaded
};

// A cold start: memory, display, keyboard, console, open files and the driver
// all start afresh.
void boot_machine(const MachineOptions& options = {});

}  // namespace platform
