// The yardsticks of the studio window's benchmarks: the least an SDL program
// does, with the settings the program draws with (on the CPU into the
// window's own pixels, a software renderer on them; no graphics card).
//
//   bare_sdl_window
//     a window of the studio's first size filled with one colour, which then
//     waits for the close: the yardstick of the first frame;
//   bare_sdl_window X1 Y1 W1 H1 X2 Y2 W2 H2
//     the same window redrawing the two boxes on each key press, and sending
//     the X server only them, as the studio does for a key that moves the
//     cursor: the yardstick of a key's processor time.
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare SDL window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1260, 720,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;
    SDL_Rect boxes[2] = {};
    const bool keys = argc == 9;
    for (int k = 0; keys && k < 8; ++k) {
        int& field = k % 4 == 0   ? boxes[k / 4].x
                     : k % 4 == 1 ? boxes[k / 4].y
                     : k % 4 == 2 ? boxes[k / 4].w
                                  : boxes[k / 4].h;
        field = std::atoi(argv[k + 1]);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool lit = false;
    for (SDL_Event e;;) {
        if (SDL_Surface* now = SDL_GetWindowSurface(window); now != surface) {
            // A new size gives the window new pixels: drawn whole.
            if (renderer != nullptr) SDL_DestroyRenderer(renderer);
            surface = now;
            renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            if (renderer == nullptr) return 1;
            SDL_SetRenderDrawColor(renderer, 255, 255, 85, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            SDL_UpdateWindowSurface(window);
        }
        if (SDL_WaitEvent(&e) == 0 || e.type == SDL_QUIT) break;
        if (keys && e.type == SDL_KEYDOWN) {
            lit = !lit;
            SDL_SetRenderDrawColor(renderer, lit ? 255 : 0, lit ? 255 : 0, 85, 255);
            SDL_RenderFillRects(renderer, boxes, 2);
            SDL_RenderPresent(renderer);
            SDL_UpdateWindowSurfaceRects(window, boxes, 2);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
