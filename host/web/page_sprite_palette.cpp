// The page's sprite palette and the game colours view, as the studio's core
// decides them: page.js's views.js shows the choice and the layer these
// calls give.
#include "host/web/page_sprite_palette.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "editor/screen/fileprompt.h"
#include "host/display/render.h"
#include "host/studio/game_colours.h"
#include "host/web/json_text.h"
#include "platform/display.h"

namespace host::web {
namespace {

// The program's current directory, the whole of the disk.
constexpr const char* kDisk = ".";

struct PageSpritePalette {
    studio::SpritePalette palette;
    unsigned version = 1;
    bool game_view = false;  // the page's toggle, given by mosaiko_game_colours_view
    std::string said;        // what the last choice or recall had to say
};

PageSpritePalette& now() {
    static PageSpritePalette p;  // the page runs one program at a time
    return p;
}

void use(const studio::SpritePalette& palette) {
    now().palette = palette;
    ++now().version;
}

}  // namespace

const studio::SpritePalette& page_sprite_palette() { return now().palette; }
unsigned page_sprite_palette_version() { return now().version; }

bool page_game_view() { return now().game_view && now().palette.chosen(); }

void recall_page_sprite_palette() { use(studio::remembered_sprite_palette(kDisk, now().said)); }

void use_page_sprite_palette(const studio::SpritePalette& palette) { use(palette); }

}  // namespace host::web

namespace studio = host::studio;
namespace json = host::web::json;

extern "C" {

// The sprite palette as JSON: its file's name ("" for none), its 16 colours
// as #rrggbb (empty for none), and what the last choice had to say.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_sprite_palette() {
    static std::string text;
    const studio::SpritePalette& p = host::web::page_sprite_palette();
    std::vector<json::Value> colours;
    if (p.chosen())
        for (const platform::Rgb& c : p.colours) colours.push_back(json::colour(c));
    text = json::object({{"name", json::string(p.name)},
                         {"colours", json::list(colours)},
                         {"said", json::string(host::web::now().said)}})
               .text;
    return text.c_str();
}

// The disk's palette files the sprite palette may be chosen from, as a JSON
// list: read anew at each call (a PNG is read to tell whether it is one), so
// the page asks when the disk changed.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_sprite_palette_files() {
    static std::string text;
    text = json::strings(studio::palette_files(host::web::kDisk)).text;
    return text.c_str();
}

// Chooses the palette file `name` of the disk as the sprite palette, or none
// for "": 1 when it changed (the disk then holds the choice), 0 when it was
// refused, nothing changed; mosaiko_sprite_palette says why.
EMSCRIPTEN_KEEPALIVE int mosaiko_sprite_palette_choose(const char* name) {
    studio::SpritePaletteChoice choice = studio::choose_sprite_palette(host::web::kDisk, name);
    if (choice.refusal) {
        host::web::now().said = choice.refusal->text;
        return 0;
    }
    host::web::use(choice.palette);
    host::web::now().said = choice.said;
    return 1;
}

// The page's game colours view toggle, on (1) or off (0).
EMSCRIPTEN_KEEPALIVE void mosaiko_game_colours_view(int on) {
    if (host::web::now().game_view == (on != 0)) return;
    host::web::now().game_view = on != 0;
    ++host::web::now().version;
}

// The game colours view over the 320 x 200 display, RGBA, clear but for the
// grid's cells, the preview and the swatches in the sprite palette's
// colours; null when no sprite palette is chosen or the display shows no
// grid.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_game_colours_layer() {
    static std::vector<uint8_t> rgba;  // the page reads the pixels after the call returns
    const studio::SpritePalette& p = host::web::page_sprite_palette();
    if (!p.chosen() || editor::TEXTSCREEN || platform::display().mode != platform::VideoMode::Graphics320x200)
        return nullptr;
    host::IndexedImage display;
    host::render_display_indexed(display);
    studio::game_colours_layer(display, p.colours, rgba);
    return rgba.empty() ? nullptr : rgba.data();
}

}  // extern "C"
