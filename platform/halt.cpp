// The program's halt: unwinds to whatever host runs the machine.
#include "platform/halt.h"

namespace platform {

void HALT(int code) { throw ProgramHalt{code}; }

}  // namespace platform
