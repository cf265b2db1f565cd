// The page's shelf and file actions: the page's desk tells them when the
// program starts and each time it waits.
#pragma once

#include "host/desk/desk.h"

namespace host::web::shelf {

// A new run of the program: a blank picture, nothing waiting to be typed.
void program_started();

// The program waits for an input; the shelf's actions may type keys now if
// it waits for a command with nothing queued.
void program_waits(const desk::Desk& desk);

}  // namespace host::web::shelf
