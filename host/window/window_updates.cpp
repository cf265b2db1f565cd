#include "host/window/window_updates.h"

#include <vector>

namespace host {
namespace {

// One window at a time draws its frame, on the window's thread.
std::vector<SDL_Rect>& kept_parts() {
    static std::vector<SDL_Rect> parts;
    return parts;
}

}  // namespace

void update_window_part(SDL_Window* window, const SDL_Rect& part) {
    if (window == nullptr || part.w <= 0 || part.h <= 0) return;
    kept_parts().push_back(part);
}

void send_window_updates(SDL_Window* window) {
    std::vector<SDL_Rect>& parts = kept_parts();
    if (window != nullptr && !parts.empty())
        SDL_UpdateWindowSurfaceRects(window, parts.data(), static_cast<int>(parts.size()));
    parts.clear();
}

}  // namespace host
