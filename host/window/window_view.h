// The window and what it shows: the display's picture stretched to the 4:3
// shape of the PC's monitor, pixels kept square-edged, black bars around;
// in a window or on the whole screen, at any size or at whole multiples.
#pragma once

#include <string>

#include "host/display/render.h"
#include "platform/display.h"

struct SDL_Window;
struct SDL_Surface;

namespace host {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The native frame the whole multiples are taken of: the graphics screen.
constexpr int kFrameWidth = platform::kGraphicsWidth, kFrameHeight = platform::kGraphicsHeight;

// The largest 4:3 rectangle centred in an output of w x h pixels.
Rect picture_rect(int w, int h);
// With `integer_scale`, inside that the largest whole multiple of the
// 320 x 200 frame, centred (at least the frame itself).
Rect picture_rect(int w, int h, bool integer_scale);

// A picture of pw x ph pixels shown in `r`: the output pixel at column X
// and row Y of `r` shows the picture's pixel (X * pw / r.w, Y * ph / r.h),
// however much of the picture is drawn at a time (and the mouse points at
// the pixel shown under it).
//
// The output pixels that show a rectangle of the picture's pixels: whole
// output rows and columns, exactly those whose picture pixel is in `a`
// (empty when the picture is shrunk and none of them is shown).
Rect output_rect(const Rect& r, int pw, int ph, const Area& a);

// Paints the output pixels of `o` (within `r`) from `picture`, each from the
// picture pixel the mapping above gives it. Both surfaces have one pixel
// format; the picture fills `r`.
void paint_scaled(SDL_Surface* picture, SDL_Surface* output, const Rect& r, const Rect& o);

class WindowView {
public:
    WindowView() = default;
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Opens the window; false with a reason when there is no display.
    bool open(const std::string& title, bool integer_scale, std::string& error);
    // Shows the picture, which is at the display's native resolution; only
    // `changed` is drawn and sent, unless the window needs all of it.
    // True when it drew anything.
    bool present(const Image& picture, const Area& changed);
    // The picture's pixels the last present drew; empty when it drew none.
    const Area& drawn() const { return drawn_; }
    // The window has to be drawn anew at the next present (resized, exposed).
    void invalidate() { whole_ = true; }

    // Keeps a strip of `w` output pixels on the right for a panel beside the
    // display, growing or shrinking the window by the difference so that the
    // display keeps its size.
    void set_panel_width(int w);
    // Output pixels of the display's part of the window, and of the window.
    int display_width() const { return screen_w_ > panel_w_ ? screen_w_ - panel_w_ : 0; }
    SDL_Window* sdl_window() const { return window_; }

    void toggle_fullscreen();
    void toggle_integer_scale();
    void set_title(const std::string& title);

    // Asks in a dialog of its own whether to end now, losing what is not
    // saved. True to end; closing the dialog also ends. False to go on, and
    // when no dialog could be shown.
    bool ask_to_end();

    // The picture's pixel under the point (x, y) of the window as events
    // give it; false off the picture.
    bool picture_pixel(int x, int y, int& px, int& py) const;

    // Where the display's picture is on the window's surface, in output pixels.
    Rect shown_rect() const;
    // The title as the desktop can take it.
    std::string shown_title(const std::string& title) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* native_ = nullptr;  // the picture in the window's own pixel format
    SDL_Surface* screen_ = nullptr;  // the window's surface last drawn on
    int screen_w_ = 0, screen_h_ = 0;
    int panel_w_ = 0;
    bool whole_ = true;
    Area drawn_;
    bool integer_scale_ = false;
    bool fullscreen_ = false;
    bool ascii_titles_ = false;  // the locale's character set is not UTF-8
    std::string title_;
};

}  // namespace host
