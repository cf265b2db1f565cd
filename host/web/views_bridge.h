// What the page's previews, palette and history sections learn from the
// program as it runs; the rest of them is what page.js's views.js asks of
// views_bridge.cpp.
#pragma once

#include <vector>

#include "host/convert/picture.h"
#include "host/desk/desk.h"

namespace host::web::views {

// A new run of the program: its undo history starts again.
void restart();

// The program waits for a command: the sections look at the picture, the
// palette registers and the undo history.
void at_command(const desk::Desk& desk);

// The DOS layer closed a file the program read or saved: the disk may have changed.
void file_closed();

// The picture as the program last showed it at its command loop.
convert::Sprite picture();

// The frames the animation preview shows, in order, the picture being
// edited among them as it is now; the disk read again first when it changed.
std::vector<convert::Sprite> animation_frames();

}  // namespace host::web::views
