// The parts of the window a frame drew, sent to the X server together when
// the frame is done. SDL sends each update of the window's pixels with a
// round trip to the server of its own, so a frame that drew the display's
// cells and the panel's line would otherwise wait for the server twice.
#pragma once

#include <SDL.h>

namespace host {

// Keeps `part` of `window`'s pixels to be sent with the frame's others.
void update_window_part(SDL_Window* window, const SDL_Rect& part);

// Sends the parts kept since the last call, in one update of the window.
void send_window_updates(SDL_Window* window);

}  // namespace host
