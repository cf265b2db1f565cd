// The yardstick of the window's start: the least an SDL program does to show
// a frame, a window of the studio's first size with a renderer that fills it
// with one colour, then waits for the close.
#include <SDL.h>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare SDL window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1260, 720,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return 1;
    for (SDL_Event e;;) {
        SDL_SetRenderDrawColor(renderer, 255, 255, 85, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (SDL_WaitEvent(&e) == 0 || e.type == SDL_QUIT) break;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
