// The SDL window and its surface, which show the display at 4:3.
#include "host/window/window_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/window/window_locale.h"
#include "host/window/window_updates.h"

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

constexpr const char* kEndTitle = "Mosaiko: end now?";
constexpr const char* kEndQuestion =
    "The editor is waiting for an answer.\n\nEnd Mosaiko now? What is not saved is lost.";
enum EndButton { kGoOn, kEndNow };

// The first output pixel (from the start of `shown`) whose picture pixel is
// `from` or later: the least X with X * pixels / shown >= from.
int first_showing(int from, int shown, int pixels) {
    return static_cast<int>((static_cast<long>(from) * shown + pixels - 1) / pixels);
}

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

Rect picture_rect(int w, int h, bool integer_scale) {
    Rect r = picture_rect(w, h);
    if (!integer_scale) return r;
    int k = std::max(1, std::min(r.w / kFrameWidth, r.h / kFrameHeight));
    return {(w - k * kFrameWidth) / 2, (h - k * kFrameHeight) / 2, k * kFrameWidth, k * kFrameHeight};
}

Rect output_rect(const Rect& r, int pw, int ph, const Area& a) {
    int x0 = r.x + first_showing(a.x, r.w, pw), x1 = r.x + first_showing(a.x + a.w, r.w, pw);
    int y0 = r.y + first_showing(a.y, r.h, ph), y1 = r.y + first_showing(a.y + a.h, r.h, ph);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// One output row of `w` pixels of `bytes` each from its picture row. The
// window's pixels are nearly always four bytes: a copy of that size known
// when compiling is one move a pixel rather than a call.
void scale_row(uint8_t* line, const uint8_t* source, const int* from_column, int w, int bytes) {
    if (bytes == 4) {
        for (int i = 0; i < w; ++i) std::memcpy(line + i * 4, source + from_column[i], 4);
        return;
    }
    for (int i = 0; i < w; ++i) std::memcpy(line + i * bytes, source + from_column[i], bytes);
}

}  // namespace

// SDL's own scaled blit maps each rectangle it is given on its own, so a
// part drawn alone would take its pixels from other rows and columns than
// the whole picture does (at 3.6 output rows per picture row they differ):
// the mapping is applied here, the same for any part.
void paint_scaled(SDL_Surface* picture, SDL_Surface* output, const Rect& r, const Rect& o) {
    if (o.w <= 0 || o.h <= 0 || r.w <= 0 || r.h <= 0) return;
    const int bytes = output->format->BytesPerPixel;
    std::vector<int> from_column(static_cast<std::size_t>(o.w));
    for (int i = 0; i < o.w; ++i)
        from_column[i] = static_cast<int>(static_cast<long>(o.x + i - r.x) * picture->w / r.w) * bytes;
    if (SDL_MUSTLOCK(output)) SDL_LockSurface(output);
    const auto* from = static_cast<const uint8_t*>(picture->pixels);
    auto* to = static_cast<uint8_t*>(output->pixels) + static_cast<long>(o.x) * bytes;
    int last_row = -1;
    for (int y = o.y; y < o.y + o.h; ++y) {
        int row = static_cast<int>(static_cast<long>(y - r.y) * picture->h / r.h);
        uint8_t* line = to + static_cast<long>(y) * output->pitch;
        if (row == last_row) {
            std::memcpy(line, line - output->pitch, static_cast<std::size_t>(o.w) * bytes);
            continue;
        }
        const uint8_t* source = from + static_cast<long>(row) * picture->pitch;
        scale_row(line, source, from_column.data(), o.w, bytes);
        last_row = row;
    }
    if (SDL_MUSTLOCK(output)) SDL_UnlockSurface(output);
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
    if (native_ != nullptr) SDL_FreeSurface(native_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowView::open(const std::string& title, bool integer_scale, std::string& error) {
    // Ctrl-C in the terminal ends the process as it does for any other
    // program, rather than turning into a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A 320 x 200 picture needs no graphics card: drawing it on the CPU into
    // the window's own pixels starts faster and takes a tenth of the memory
    // of loading an OpenGL driver (which also re-creates the window), and
    // lets a key stroke send the X server only the pixels it changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor waiting for a key is idle: let the screen saver come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (no_display_named()) {
        error = no_display("DISPLAY is not set");
        return false;
    }
    ascii_titles_ = !use_the_desktops_character_set();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = failed("cannot start the video system");
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); is_invisible_driver(driver)) {
        error = no_display(std::string("SDL's video driver is ") + (driver ? driver : "none"));
        return false;
    }
    title_ = title;
    integer_scale_ = integer_scale;
    window_ = SDL_CreateWindow(shown_title(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kDefaultWidth, kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = failed("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error = failed("cannot draw in the window");
        return false;
    }
    return true;
}

bool WindowView::present(const Image& picture, const Area& changed) {
    drawn_ = {};
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (screen == nullptr || picture.width <= 0 || picture.height <= 0) return false;
    if (screen != screen_ || screen->w != screen_w_ || screen->h != screen_h_) whole_ = true;
    screen_ = screen;
    screen_w_ = screen->w;
    screen_h_ = screen->h;
    if (native_ == nullptr || native_->w != picture.width || native_->h != picture.height ||
        native_->format->format != screen->format->format) {
        if (native_ != nullptr) SDL_FreeSurface(native_);
        native_ = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, screen->format->BitsPerPixel,
                                                 screen->format->format);
        if (native_ == nullptr) return false;
        whole_ = true;
    }
    Area a = whole_ ? Area{0, 0, picture.width, picture.height} : changed;
    if (a.empty()) return false;
    // Into the window's pixel format first, so that the stretch is a plain copy.
    const int rgb_pitch = picture.width * 3;
    auto* to = static_cast<uint8_t*>(native_->pixels) + a.y * native_->pitch + a.x * native_->format->BytesPerPixel;
    SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_RGB24, picture.rgb.data() + a.y * rgb_pitch + a.x * 3, rgb_pitch,
                      native_->format->format, to, native_->pitch);
    Rect r = picture_rect(display_width(), screen->h, integer_scale_);
    Rect o = output_rect(r, picture.width, picture.height, a);
    SDL_Rect display_part{0, 0, display_width(), screen->h};  // the panel draws the rest
    if (whole_) SDL_FillRect(screen, &display_part, SDL_MapRGB(screen->format, 0, 0, 0));
    paint_scaled(native_, screen, r, o);
    SDL_Rect dst{o.x, o.y, o.w, o.h};
    if (whole_) SDL_UpdateWindowSurface(window_);
    else update_window_part(window_, dst);
    whole_ = false;
    drawn_ = a;
    return true;
}

void WindowView::set_panel_width(int w) {
    if (w == panel_w_) return;
    if (!fullscreen_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) == 0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_SetWindowSize(window_, std::max(kMinimumWidth, ww + w - panel_w_), wh);
    }
    panel_w_ = w;
    whole_ = true;
}

void WindowView::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    whole_ = true;
}

void WindowView::toggle_integer_scale() {
    integer_scale_ = !integer_scale_;
    whole_ = true;
}

void WindowView::set_title(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, shown_title(title).c_str());
}

std::string WindowView::shown_title(const std::string& title) const {
    return ascii_titles_ ? ascii_title(title) : title;
}

bool WindowView::ask_to_end() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kGoOn, "Go on editing"},
        {0, kEndNow, "End now"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING,
                           window_,
                           kEndTitle,
                           kEndQuestion,
                           static_cast<int>(std::size(buttons)),
                           buttons,
                           nullptr};
    int pressed = kGoOn;
    // SDL's own X11 dialog needs the X server's core fonts, which not every
    // desktop has; without a parent SDL also tries the desktop's dialog tool.
    bool shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    if (!shown) {
        box.window = nullptr;
        shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    }
    if (!shown) return false;
    whole_ = true;            // the dialog may have covered the window
    return pressed != kGoOn;  // -1: the dialog itself was closed
}

Rect WindowView::shown_rect() const { return picture_rect(display_width(), screen_h_, integer_scale_); }

bool WindowView::picture_pixel(int x, int y, int& px, int& py) const {
    if (native_ == nullptr || screen_ == nullptr) return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return false;
    // Window points to output pixels: they differ on high-density screens.
    long sx = static_cast<long>(x) * screen_w_ / ww, sy = static_cast<long>(y) * screen_h_ / wh;
    Rect r = picture_rect(display_width(), screen_h_, integer_scale_);
    if (sx < r.x || sy < r.y || sx >= r.x + r.w || sy >= r.y + r.h) return false;
    px = static_cast<int>((sx - r.x) * native_->w / r.w);
    py = static_cast<int>((sy - r.y) * native_->h / r.h);
    return true;
}

}  // namespace host

// Under the leak checker: libdbus, which SDL_Init connects to the bus, keeps
// the read buffer of that connection until dbus_shutdown(), which SDL leaves
// to the program, and this program has no other use for D-Bus.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
