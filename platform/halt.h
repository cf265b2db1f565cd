// The two ways a run of the program stops: its own halt, and the machine
// switched off while the program waits for a key.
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

}  // namespace platform
