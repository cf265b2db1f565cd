// Whether anything waits for the window to read, found without reading it.
// Reading the X connection when it holds nothing costs the window several
// system calls that find nothing, each time the program comes back for a
// key; a look at SDL's queue, Xlib's and the connection's costs one.
#pragma once

struct SDL_Window;

namespace host {

class DisplayInput {
public:
    // Looks at the X connection of `window`; on another video driver (or
    // none) anything may be waiting, as far as this can tell.
    explicit DisplayInput(SDL_Window* window);

    // False only when nothing is in SDL's queue, nothing in Xlib's and nothing
    // unread on the connection.
    bool may_be_waiting() const;

private:
    void* display_ = nullptr;  // the X display, when the window is on one
    int fd_ = -1;              // its connection
};

}  // namespace host
