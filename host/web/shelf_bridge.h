// The page's shelf and file actions keep the studio's picture state: the
// page's desk tells them each time the program waits, and the DOS layer of
// each file it closes.
#pragma once

#include "host/desk/desk.h"

namespace host::web::shelf {

// A new run of the program: a blank picture of no name, and the DOS layer's
// closes heard from now on.
void program_started();

// The program waits for an input; the shelf's actions may type keys now if
// it waits for a command with nothing queued.
void program_waits(const desk::Desk& desk);

}  // namespace host::web::shelf
