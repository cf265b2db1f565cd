// The window and what it shows: the display's picture stretched to the 4:3
// shape of the PC's monitor, pixels kept square-edged, black bars around.
#pragma once

#include <string>

#include "host/render.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in an output of w x h pixels.
Rect picture_rect(int w, int h);

class WindowView {
public:
    WindowView() = default;
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Opens the window; false with a reason when there is no display.
    bool open(std::string& error);
    // Shows the picture, which is at the display's native resolution.
    void present(const Image& picture);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
};

}  // namespace host
