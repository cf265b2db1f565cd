// The SDL window, renderer and texture that show the display at 4:3.
#include "host/window/window_view.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr int kDefaultWidth = 960, kDefaultHeight = 720;
constexpr int kMinimumWidth = 320, kMinimumHeight = 240;
constexpr int kSettleMs = 10, kMaxSettleRounds = 20;

const char* headless_hint() { return "; run headless with --keys TEXT or --keys-file FILE"; }

// Where X11 or Wayland is the desktop, naming neither a display nor a video
// driver means there is no desktop: say so rather than let SDL fall back to
// a window that nobody sees (its offscreen driver) or print the complaints
// of the drivers it tries on the way.
bool no_display_named() {
#if defined(_WIN32) || defined(__APPLE__)
    return false;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return false;
    }
    return true;
#endif
}

bool is_invisible_driver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

std::string no_display(const std::string& why) {
    return "no display to open a window on (" + why + ")" + headless_hint();
}

std::string failed(const char* doing) { return std::string(doing) + ": " + SDL_GetError() + headless_hint(); }

}  // namespace

Rect picture_rect(int w, int h) {
    Rect r;
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// SDL on X11 sends the window a wake-up message over a second connection
// for each event that comes in while it waits; if the window is gone before
// the X server has delivered the last of those, Xlib reports the error when
// SDL closes that connection by ending the process with status 1. So the
// window goes only after a quiet spell in which no such message was sent.
WindowView::~WindowView() {
    if (window_ != nullptr) {
        SDL_HideWindow(window_);
        for (int round = 0; round < kMaxSettleRounds && SDL_WaitEventTimeout(nullptr, kSettleMs) == 1; ++round)
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowView::open(std::string& error) {
    // Ctrl-C in the terminal ends the process as it does for any other
    // program, rather than turning into a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A 320 x 200 picture needs no graphics card: drawing it on the CPU into
    // the window's own pixels starts faster and takes a tenth of the memory
    // of loading an OpenGL driver (which also re-creates the window).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor waiting for a key is idle: let the screen saver come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (no_display_named()) {
        error = no_display("DISPLAY is not set");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = failed("cannot start the video system");
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); is_invisible_driver(driver)) {
        error = no_display(std::string("SDL's video driver is ") + (driver ? driver : "none"));
        return false;
    }
    window_ = SDL_CreateWindow("Mosaiko", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                               kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = failed("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        error = failed("cannot draw in the window");
        return false;
    }
    return true;
}

void WindowView::present(const Image& picture) {
    if (texture_ == nullptr || texture_w_ != picture.width || texture_h_ != picture.height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                     picture.height);
        if (texture_ == nullptr) return;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        texture_w_ = picture.width;
        texture_h_ = picture.height;
    }
    SDL_UpdateTexture(texture_, nullptr, picture.rgb.data(), picture.width * 3);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Rect r = picture_rect(w, h);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace host

// Under the leak checker: libdbus, which SDL_Init connects to the bus, keeps
// the read buffer of that connection until dbus_shutdown(), which SDL leaves
// to the program, and this program has no other use for D-Bus.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
