/*
 * Takes the X display and its descriptor from the window once, then checks the two queues in
 * memory before it polls the connection.
 */
#include "host/window/display_input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace host {

DisplayInput::DisplayInput(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
}

bool DisplayInput::may_be_waiting() const {
    if (display_ == nullptr || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
    if (QLength(static_cast<Display*>(display_)) > 0) return true;
    pollfd connection{fd_, POLLIN, 0};
    // A zero timeout never blocks; a failed poll gives -1 and counts as input waiting.
    return ::poll(&connection, 1, 0) != 0;
}

}  // namespace host
