// The page's previews, sequence exports, palette and history, as the studio's
// core makes them: views.js shows the pixels and texts these calls give and
// passes clicks on, which reach the program only as keys typed into its
// keyboard buffer or as the desk's undos and redos.
#include "host/web/views_bridge.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "host/convert/formats.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/script/keyscript.h"
#include "host/studio/actions.h"
#include "host/studio/exports.h"
#include "host/studio/file_ops.h"
#include "host/studio/flows.h"
#include "host/studio/history_strip.h"
#include "host/studio/picture_state.h"
#include "host/studio/previews.h"
#include "host/studio/settings.h"
#include "host/studio/shelf.h"
#include "host/web/json_text.h"
#include "host/web/page_desk.h"
#include "host/web/page_picture.h"
#include "host/web/page_sprite_palette.h"
#include "platform/console.h"
#include "platform/display.h"

namespace host::web::views {
namespace {

using studio::Sprite;

constexpr int kDisplayWidth = platform::kGraphicsWidth, kDisplayHeight = platform::kGraphicsHeight;
constexpr const char* kPalettePath = "/tmp/mosaiko-palette";

// What the sections show, each part with a number that changes whenever it
// may have, so that the page redraws only the sections a change reaches.
enum Part : std::size_t {
    kPicture,    // the picture's pixels
    kRegisters,  // the palette registers, whose colours every section shows
    kHistory,    // the undo history's steps and the one it stands at
    kFrames,     // the disk's pictures, the frames chosen, and the picture's name
    kGrid,       // whether the display shows the grid (the onion skin's ground)
    kParts
};

struct Views {
    studio::Shelf shelf;
    bool shelf_stale = true;
    studio::HistoryStrip history;
    Sprite picture{};
    platform::PaletteRegisters registers = platform::default_palette();
    std::vector<std::string> chosen;  // the frames the user picked; empty: the picture's own run
    std::array<unsigned, kParts> versions{1, 1, 1, 1, 1};
    bool grid_shown = false;
    unsigned palette_version = 0;  // the sprite palette's, as last shown
    void changed(Part part) { ++versions[part]; }
    void all_changed() {
        for (unsigned& v : versions) ++v;
    }
};

Views& views() {
    static Views v;
    return v;
}

// The shelf read again when the disk, or the sprite palette its pictures are
// shown in, may have changed since.
void read_disk_if_changed(Views& v) {
    if (v.palette_version != host::web::page_sprite_palette_version()) {
        v.palette_version = host::web::page_sprite_palette_version();
        v.shelf.set_colours(host::studio::file_colours(host::web::page_sprite_palette()));
        v.shelf_stale = true;
        v.all_changed();  // every section shows sprites in its colours
    }
    if (!v.shelf_stale) return;
    if (v.shelf.refresh(".")) v.changed(kFrames);
    v.shelf_stale = false;
}

// What a call has to say (why an export failed, which colours were
// approximated), which the page reads after it returns.
std::string said;

std::vector<std::string> sequence() {
    Views& v = views();
    if (!v.chosen.empty()) return v.chosen;
    return studio::sequence_of(v.shelf, host::web::page_picture().name());
}

std::vector<Sprite> frames() {
    Views& v = views();
    std::vector<Sprite> f = studio::frames_of(v.shelf, sequence(), host::web::page_picture().name(), v.picture);
    if (f.empty()) f.push_back(v.picture);  // with no sequence, the picture alone
    return f;
}

// The colours the palette registers show, which the registers' list gives.
const platform::Rgb& colour(uint8_t number) { return platform::kRgbiColours[views().registers[number & 15] & 15]; }

// The colours the sections show sprites in (the sprite palette when one is
// chosen), and those the grid shows (the sprite palette's in the game
// colours view), which the onion skin takes.
platform::Colours sprite_colours() {
    return studio::sprite_colours(host::web::page_sprite_palette(), views().registers);
}
platform::Colours grid_colours() {
    return host::web::page_game_view() ? host::web::page_sprite_palette().colours
                                       : studio::sprite_colours({}, views().registers);
}

// Colour numbers as RGBA pixels in the colours the sections show sprites in.
const uint8_t* rgba_of(const uint8_t* numbers, std::size_t count) {
    static std::vector<uint8_t> rgba;  // the page reads the pixels after the call returns
    studio::rgba_of(numbers, count, sprite_colours(), rgba);
    return rgba.data();
}

const uint8_t* rgba_of(const Sprite& s) { return rgba_of(s.pixels.data(), s.pixels.size()); }

// With the C library's files, not a stream's: streams would bring the C++
// locale machinery into the page.
bool write_whole(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// The panel acts only on a command loop with nothing else to do, on the
// graphics screen, where the picture and the palette keys are.
bool grid_shown() { return !editor::TEXTSCREEN && platform::display().mode == platform::VideoMode::Graphics320x200; }

desk::Desk* ready_desk() {
    desk::Desk* desk = PageDesk::current();
    return desk != nullptr && studio::may_act(*desk) ? desk : nullptr;
}

// Where the last export's files went: in the export folder of the disk,
// from where the page downloads them.
struct ExportPaths {
    std::string sheet, map, gif;
};
ExportPaths exported;

// An export's files into the export folder, over any there (the page
// downloads them at once, so nothing is asked); false with `said` saying why.
bool write_into_exports(const studio::ExportPlan& plan) {
    studio::ExportFiles files = studio::export_files(".", plan.names);
    if (studio::Outcome failure = studio::write_exports(".", files, plan.contents, true)) {
        said = failure->text;
        return false;
    }
    return true;
}

std::string export_path(const std::string& name) { return std::string(studio::kExportFolder) + "/" + name; }

studio::SequenceExport export_how(int scale, int transparent, double fps) {
    return {scale, transparent < 0 ? convert::kNoTransparent : transparent, fps,
            studio::file_colours(host::web::page_sprite_palette())};
}

}  // namespace

void restart() {
    Views& v = views();
    v.history = studio::HistoryStrip{};
    v.registers = platform::default_palette();
    v.all_changed();
}

void at_command(const desk::Desk& desk) {
    if (!grid_shown()) return;
    Views& v = views();
    Sprite now = studio::shown_picture();
    std::string label = host::web::page_picture().label();
    std::size_t steps = v.history.steps().size(), current = v.history.current();
    host::web::page_picture().at_command_loop(now);
    v.history.observe(desk.history().undo_steps(), desk.history().redo_steps(), now);
    if (now.pixels != v.picture.pixels) v.changed(kPicture);
    if (label != host::web::page_picture().label()) v.changed(kFrames);
    if (v.registers != platform::display().palette) v.changed(kRegisters);
    // A step of the strip may change in place (the current one, after an undo and a new change).
    if (steps != v.history.steps().size() || current != v.history.current() || now.pixels != v.picture.pixels)
        v.changed(kHistory);
    v.picture = now;
    v.registers = platform::display().palette;
}

void file_closed() {
    Views& v = views();
    v.shelf_stale = true;
    v.changed(kFrames);
}

convert::Sprite picture() { return views().picture; }

std::vector<convert::Sprite> animation_frames() {
    Views& v = views();
    read_disk_if_changed(v);
    return frames();
}

}  // namespace host::web::views

using host::web::views::Views;
using host::web::views::views;
namespace studio = host::studio;
namespace convert = host::convert;
namespace views_detail = host::web::views;
namespace json = host::web::json;

extern "C" {

// The disk changed: the shelf is read again when the sections next look.
EMSCRIPTEN_KEEPALIVE void mosaiko_views_disk_changed() { views().shelf_stale = true; }

// For each part of what the sections show, a number that changes whenever
// it may have, as JSON: {"picture": 3, "registers": 1, "history": 3,
// "frames": 2, "grid": 2}.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_versions() {
    using views_detail::kFrames, views_detail::kGrid, views_detail::kHistory, views_detail::kPicture,
        views_detail::kRegisters;
    static std::string text;
    Views& v = views();
    if (views_detail::grid_shown() != v.grid_shown) {
        v.grid_shown = !v.grid_shown;
        v.changed(kGrid);
    }
    views_detail::read_disk_if_changed(v);
    auto number = [&](views_detail::Part part) { return json::number(static_cast<long long>(v.versions[part])); };
    text = json::object({{"picture", number(kPicture)},
                         {"registers", number(kRegisters)},
                         {"history", number(kHistory)},
                         {"frames", number(kFrames)},
                         {"grid", number(kGrid)}})
               .text;
    return text.c_str();
}

// The limits of the sections' settings and their defaults, as JSON:
// {"tiles": 3, "tile_scale": {"min": 1, "max": 8, "start": 4}, ...}.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_settings() {
    static std::string text;
    studio::PanelSettings d;
    auto range = [](json::Value low, json::Value high, json::Value start) {
        return json::object({{"min", low}, {"max", high}, {"start", start}});
    };
    text = json::object(
               {{"tiles", json::number(studio::kTiles)},
                {"tile_scale", range(json::number(studio::kMinTileScale), json::number(studio::kMaxTileScale),
                                     json::number(d.tile_scale))},
                {"fps", range(json::decimal(studio::kMinFps), json::decimal(studio::kMaxFps), json::decimal(d.fps))},
                {"export_scale", range(json::number(studio::kMinExportScale), json::number(studio::kMaxExportScale),
                                       json::number(studio::kDefaultExportScale))},
                {"palette_name", json::string(studio::kDefaultPaletteName)}})
               .text;
    return text.c_str();
}

// The picture repeated as the tiled preview shows it: kTiles x kTiles
// pictures, RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_views_tiled() {
    studio::Picture t = studio::tiled(views().picture);
    return views_detail::rgba_of(t.pixels.data(), t.pixels.size());
}

// The picture's label: its name, and " *" once changed since its last save or load.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_label() {
    static std::string text;
    text = host::web::page_picture().label();
    return text.c_str();
}

// Every run of numbered files on the disk, as JSON: a list of runs, each
// the list of its names.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_runs() {
    static std::string text;
    std::vector<json::Value> runs;
    for (const auto& run : studio::numbered_runs(views().shelf)) runs.push_back(json::strings(run));
    text = json::list(runs).text;
    return text.c_str();
}

// The disk's readable pictures, the files that can be ticked, as a JSON list.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_pictures() {
    static std::string text;
    std::vector<std::string> names;
    for (const studio::ShelfItem& item : views().shelf.items())
        if (item.reading.readable) names.push_back(item.name);
    text = json::strings(names).text;
    return text.c_str();
}

// The animation's frames from now on, given one name at a time after a
// clear; none given: the run the picture being edited belongs to.
EMSCRIPTEN_KEEPALIVE void mosaiko_views_use_clear() {
    views().chosen.clear();
    views().changed(views_detail::kFrames);
}
EMSCRIPTEN_KEEPALIVE void mosaiko_views_use(const char* name) {
    views().chosen.emplace_back(name);
    views().changed(views_detail::kFrames);
}

// The names of the frames the animation shows, as a JSON list.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_sequence() {
    static std::string text;
    text = json::strings(views_detail::sequence()).text;
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int mosaiko_views_frame_count() { return static_cast<int>(views_detail::frames().size()); }

// The frame the animation shows `seconds` after it started at `fps` frames
// per second; its pixels (RGBA) then come from mosaiko_views_frame_pixels.
EMSCRIPTEN_KEEPALIVE int mosaiko_views_frame_at(double seconds, double fps) {
    std::vector<studio::Sprite> f = views_detail::frames();
    int k = studio::frame_at(seconds, fps, static_cast<int>(f.size()));
    views_detail::rgba_of(f[static_cast<std::size_t>(k)]);
    return k;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_views_frame_pixels(int k) {
    std::vector<studio::Sprite> f = views_detail::frames();
    if (k < 0 || static_cast<std::size_t>(k) >= f.size()) return nullptr;
    return views_detail::rgba_of(f[static_cast<std::size_t>(k)]);
}

// The onion skin over the 320 x 200 display, RGBA, clear but for the frames
// before and after the picture faintly in each grid cell; null when the
// picture is not in a sequence of at least two frames or the display shows
// no grid.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_views_onion() {
    using views_detail::kDisplayHeight, views_detail::kDisplayWidth;
    if (!views_detail::grid_shown()) return nullptr;
    Views& v = views();
    studio::Onion onion = studio::onion_of(v.shelf, views_detail::sequence(), host::web::page_picture().name());
    if (!onion.shown) return nullptr;
    static std::vector<uint8_t> rgba;
    rgba.assign(4 * kDisplayWidth * kDisplayHeight, 0);
    const platform::Colours colours = views_detail::grid_colours();
    auto paint = [&colours](int x0, int x1, int y0, int y1, uint8_t number) {
        const platform::Rgb& c = colours[number & 15];
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * kDisplayWidth + x)];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = studio::kOnionAlpha;
            }
    };
    for (int j = 1; j <= host::desk::kGridCells; ++j)
        for (int i = 1; i <= host::desk::kGridCells; ++i) {
            studio::OnionCell c = studio::onion_cell(i, j);
            paint(c.left, c.mid, c.top, c.bottom, onion.before.at(i - 1, j - 1));
            paint(c.mid, c.right, c.top, c.bottom, onion.after.at(i - 1, j - 1));
        }
    return rgba.data();
}

// The 16 palette registers as JSON: for each colour number, the value it
// holds and the colour that shows, as #rrggbb.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_registers() {
    static std::string text;
    std::vector<json::Value> registers;
    for (int k = 0; k < platform::kColourCount; ++k) {
        const platform::Rgb& c = views_detail::colour(static_cast<uint8_t>(k));
        char shown[8];
        std::snprintf(shown, sizeof shown, "#%02x%02x%02x", c.r, c.g, c.b);
        registers.push_back(json::object({{"number", json::number(k)},
                                          {"value", json::number(views().registers[k])},
                                          {"colour", json::string(shown)}}));
    }
    text = json::list(registers).text;
    return text.c_str();
}

// Whether a file of this name is a palette file the section loads.
EMSCRIPTEN_KEEPALIVE int mosaiko_views_is_palette(const char* name) {
    return convert::info(convert::format_of_path(name)).palette ? 1 : 0;
}

// What the last call had to say.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_said() { return views_detail::said.c_str(); }

// A palette file's `size` bytes into the PC's palette registers, as the
// program's own Alt-D keys: 1 when keys went to the desk (the page then
// wakes the program), 0 when nothing was typed; either way it says why.
EMSCRIPTEN_KEEPALIVE int mosaiko_views_load_palette(const char* name, const uint8_t* bytes, int size) {
    std::string& said = views_detail::said;
    studio::PaletteLoad plan = studio::palette_load(
        name, size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{}, views().registers);
    // A file of another kind or size is refused at once; one whose colours
    // do not read only once the studio may act, as the window's panel has
    // its Load button off until then.
    bool not_a_palette = plan.refusal && (plan.refusal->kind == studio::Problem::WrongKind ||
                                          plan.refusal->kind == studio::Problem::TooLarge);
    host::desk::Desk* desk = views_detail::ready_desk();
    if (!not_a_palette && desk == nullptr) {
        said = studio::kBusy;
        return 0;
    }
    if (plan.refusal) {
        said = plan.refusal->text;
        return 0;
    }
    std::vector<platform::keyboard::Key> keys;
    host::KeyScriptError error;
    if (!host::parse_script_keys(plan.keys, keys, error)) {
        said = "the palette's keys could not be made: " + error.message;
        return 0;
    }
    said = plan.said;
    if (keys.empty()) return 0;
    desk->type_keys(keys);
    return 1;
}

// The colours the registers show as a palette file of `name`'s format; the
// path of the file made, or null with the reason said.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_save_palette(const char* name) {
    std::string& said = views_detail::said;
    studio::PaletteSave plan = studio::palette_save(name, views().registers);
    if (plan.refusal) {
        said = plan.refusal->text;
        return nullptr;
    }
    if (!views_detail::write_whole(views_detail::kPalettePath, plan.bytes)) {
        said = "the palette file could not be made";
        return nullptr;
    }
    said = plan.said;
    return views_detail::kPalettePath;
}

// The animation as a sprite sheet and its JSON map, as `mosaiko convert
// --sheet --data` writes them: the sheet's name (the JSON's is the same with
// .json), its PNG and JSON at the paths of mosaiko_views_export_paths, or
// null; either way what to say is said.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_export_sheet(int scale, int transparent, double fps) {
    static std::string name;
    const std::string& picture = host::web::page_picture().name();
    std::vector<std::string> run = views_detail::sequence();
    // Under the export folder's own spelling of each name, which the map names.
    std::vector<std::string> names = studio::export_files(".", studio::sheet_names(run, picture)).names;
    if (run.empty()) run.push_back(picture.empty() ? "picture" : picture);
    studio::ExportPlan plan = studio::sheet_export(views_detail::frames(), run, names[0], names[1],
                                                   views_detail::export_how(scale, transparent, fps));
    if (plan.refusal) {
        views_detail::said = plan.refusal->text;
        return nullptr;
    }
    if (!views_detail::write_into_exports(plan)) return nullptr;
    views_detail::exported.sheet = views_detail::export_path(plan.names[0]);
    views_detail::exported.map = views_detail::export_path(plan.names[1]);
    views_detail::said = plan.said;
    name = names[0];
    return name.c_str();
}

// The animation as an animated GIF, as `mosaiko convert --gif` makes it:
// its name, or null; either way what to say is said.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_export_gif(int scale, int transparent, double fps) {
    static std::string name;
    name = studio::gif_name(views_detail::sequence(), host::web::page_picture().name());
    studio::ExportPlan plan =
        studio::gif_export(views_detail::frames(), name, views_detail::export_how(scale, transparent, fps));
    if (plan.refusal) {
        views_detail::said = plan.refusal->text;
        return nullptr;
    }
    if (!views_detail::write_into_exports(plan)) return nullptr;
    views_detail::exported.gif = views_detail::export_path(plan.names[0]);
    views_detail::said = plan.said;
    return name.c_str();
}

// Where the last exports' files are, as JSON: {"sheet": ..., "map": ..., "gif": ...}.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_views_export_paths() {
    static std::string text;  // the page reads the text after the call returns
    text = json::object({{"sheet", json::string(views_detail::exported.sheet)},
                         {"map", json::string(views_detail::exported.map)},
                         {"gif", json::string(views_detail::exported.gif)}})
               .text;
    return text.c_str();
}

// The undo history's steps, oldest first, and the one it stands at.
EMSCRIPTEN_KEEPALIVE int mosaiko_views_history_steps() { return static_cast<int>(views().history.steps().size()); }
EMSCRIPTEN_KEEPALIVE int mosaiko_views_history_current() { return static_cast<int>(views().history.current()); }

// Step `n`'s picture, RGBA; null when there is no such step.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_views_history_step(int n) {
    const auto& steps = views().history.steps();
    if (n < 0 || static_cast<std::size_t>(n) >= steps.size()) return nullptr;
    return views_detail::rgba_of(steps[static_cast<std::size_t>(n)]);
}

// Goes to step `n` as that many undos or redos: 1 when the desk got them
// (the page then wakes the program).
EMSCRIPTEN_KEEPALIVE int mosaiko_views_history_go(int n) {
    const auto& history = views().history;
    host::desk::Desk* desk = views_detail::ready_desk();
    if (desk == nullptr || n < 0 || static_cast<std::size_t>(n) >= history.steps().size()) return 0;
    long moves = history.moves_to(static_cast<std::size_t>(n));
    for (long k = 0; k < -moves; ++k) desk->undo();
    for (long k = 0; k < moves; ++k) desk->redo();
    return moves != 0 ? 1 : 0;
}

}  // extern "C"
