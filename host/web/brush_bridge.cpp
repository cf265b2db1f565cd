// The brush on the page, as the studio's core decides it (host/studio/
// brush.h): its colour and the colour bar's, the mark round its swatch,
// which brush.js draws over the display on a canvas of its own, a bar click
// picking the brush as the program's swatch does, and strokes on the tiled
// preview (page_pointer.h).
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "host/studio/brush.h"
#include "host/studio/sprite_palette.h"
#include "host/web/json_text.h"
#include "host/web/page_desk.h"
#include "host/web/page_pointer.h"
#include "host/web/page_sprite_palette.h"
#include "platform/display.h"

namespace {

namespace json = host::web::json;

// What the page's pointer did on the tiled preview (page.js's numbers for the display's).
enum TileEvent { kPress = 0, kMove = 1, kRelease = 2 };

// What the bar and the mark show, and a number that changes whenever it
// does, so that the page reads and redraws them only then.
struct Shown {
    int brush = -1;
    platform::Colours bar{};
    bool marked = false;
    unsigned version = 0;
};

bool same(const platform::Colours& a, const platform::Colours& b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](const platform::Rgb& x, const platform::Rgb& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    });
}

}  // namespace

extern "C" {

// A number that changes whenever the brush, the bar's colours or whether
// the mark is shown change: the page asks it each time the program waits
// and reads mosaiko_brush only when it moved.
EMSCRIPTEN_KEEPALIVE unsigned mosaiko_brush_version() {
    static Shown shown;
    host::desk::Desk* desk = host::web::PageDesk::current();
    const int brush = desk ? desk->brush() : host::desk::kFirstBrush;
    const platform::Colours bar =
        host::studio::sprite_colours(host::web::page_sprite_palette(), platform::display().palette);
    const bool marked =
        desk != nullptr && !editor::TEXTSCREEN && platform::display().mode == platform::VideoMode::Graphics320x200;
    if (brush != shown.brush || !same(bar, shown.bar) || marked != shown.marked) {
        shown.brush = brush;
        shown.bar = bar;
        shown.marked = marked;
        ++shown.version;
    }
    return shown.version;
}

// The brush and the bar, as JSON: {"brush": 15, "keys": "0123456789ABCDEF",
// "bar": ["#000000", ...], "label": "#000000", "marked": true, "mark": {"x": ..., "y": ...,
// "w": ..., "h": ...}}: the keys that paint each colour, the colour of the
// brush's key written on it, and whether the
// mark is shown (not while the display shows no swatches, on the text screen).
EMSCRIPTEN_KEEPALIVE const char* mosaiko_brush() {
    static std::string text;  // the page reads the text after the call returns
    host::desk::Desk* desk = host::web::PageDesk::current();
    const int brush = desk ? desk->brush() : host::desk::kFirstBrush;
    const platform::Colours bar =
        host::studio::sprite_colours(host::web::page_sprite_palette(), platform::display().palette);
    std::vector<json::Value> colours;
    for (const platform::Rgb& c : bar) colours.push_back(json::colour(c));
    const bool marked =
        desk != nullptr && !editor::TEXTSCREEN && platform::display().mode == platform::VideoMode::Graphics320x200;
    const host::studio::MarkBox b = host::studio::brush_mark_box(brush);
    text = json::object({{"brush", json::number(brush)},
                         {"keys", json::string(editor::kSwatchLabels)},
                         {"bar", json::list(colours)},
                         {"label", json::colour(host::studio::label_colour(bar[brush & 15]))},
                         {"marked", json::boolean(marked)},
                         {"mark", json::object({{"x", json::number(b.x)},
                                                {"y", json::number(b.y)},
                                                {"w", json::number(b.w)},
                                                {"h", json::number(b.h)}})}})
               .text;
    return text.c_str();
}

// The mark's box as RGBA pixels, clear where the ring is not.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_brush_mark() {
    static std::vector<uint8_t> rgba;  // the page reads the pixels after the call returns
    host::desk::Desk* desk = host::web::PageDesk::current();
    const int brush = desk ? desk->brush() : host::desk::kFirstBrush;
    const host::studio::MarkBox b = host::studio::brush_mark_box(brush);
    rgba.assign(4 * static_cast<std::size_t>(b.w) * b.h, 0);
    for (const host::studio::MarkPixel& p : host::studio::brush_mark(brush)) {
        uint8_t* at = &rgba[4 * (static_cast<std::size_t>(p.y - b.y) * b.w + (p.x - b.x))];
        at[0] = p.colour.r;
        at[1] = p.colour.g;
        at[2] = p.colour.b;
        at[3] = 0xFF;
    }
    return rgba.data();
}

// A click on the bar's colour `k`: the brush becomes it, as a click on the
// program's swatch makes it. 1 when the desk got it.
EMSCRIPTEN_KEEPALIVE int mosaiko_swatch(int k) {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk || k < 0 || k >= platform::kColourCount) return 0;
    desk->swatch(k);
    return 1;
}

// The pointer on the tiled preview's pixel (x, y): 1 when the desk got an action.
EMSCRIPTEN_KEEPALIVE int mosaiko_tile_pointer(int event, int x, int y) {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk) return 0;
    host::web::PagePointer& pointer = host::web::page_pointer();
    int given = 0;
    switch (event) {
        case kPress: given = pointer.press_tile(*desk, x, y); break;
        case kMove: given = pointer.move_tile(*desk, x, y); break;
        case kRelease: given = pointer.release(*desk); break;
        default: break;
    }
    host::web::PageDesk::redraw();
    return given;
}

}  // extern "C"
