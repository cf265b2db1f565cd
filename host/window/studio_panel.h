// The studio panel beside the display in the window, drawn with Dear ImGui
// on the CPU into a strip of the window's own pixels. It shows the studio's
// core (host/studio/) and turns clicks into the program's keys, which the
// window hands to the desk and the journal like any others.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/tool_keys.h"
#include "host/studio/drop_report.h"
#include "platform/dos/doswatch.h"

namespace host {

// What a click in the panel asks of the program.
struct PanelRequest {
    enum class Kind { Keys, Undo, Redo, Tool, File, Action, Drop };
    Kind kind = Kind::Keys;
    std::string script;  // for Keys: a key script of keys only
    int count = 0;       // for Undo and Redo
    desk::Tool tool{};   // for Tool: done as its key is
    desk::Input file{};  // for File: a file action, and for Action a host action (a swatch's),
                         // journalled and done as the desk does it
    // For Drop: the file actions that put a drop's files on the disk, and
    // what is said of the drop, which awaits the desk's words for each.
    std::vector<desk::Input> files{};
    studio::DropReport report{};
};

class StudioPanel {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kWidth =
        300;  // output pixels beside the display (with the 960 of the first window, 1260 fit a 1280 screen)

    StudioPanel();
    ~StudioPanel();
    StudioPanel(const StudioPanel&) = delete;
    StudioPanel& operator=(const StudioPanel&) = delete;

    // Starts watching the disk folder (the current directory).
    void open(SDL_Window* window);

    bool shown() const;
    void toggle();
    int width() const { return shown() ? kWidth : 0; }

    // An event of the window; true when the panel took it, so the program
    // must not see it. `display_w`: where the panel's strip starts.
    bool handle(const SDL_Event& event, int display_w);
    // Whether a key event is the panel's own key (Shift+F11).
    static bool is_panel_key(const SDL_KeyboardEvent& key);

    void file_closed(platform::dos::FileEvent event, const char* path);
    // The program waits for a command; the desk has nothing queued.
    void at_command_loop(const desk::Desk& desk);
    // The mouse's tool now, which its button shows as chosen.
    void set_tool(desk::Tool tool);
    // Whether the panel may act now (it types keys only into an idle command loop).
    void set_ready(bool ready) { ready_ = ready; }

    // Whether the panel still has presses or releases to give ImGui, one in
    // each frame, or frames to draw until ImGui has settled the last one. The
    // window reads no further events meanwhile: where a later event goes
    // (a key into a field, a click onto a menu) depends on what the earlier
    // ones did, however fast they came.
    bool taking_input() const;
    // A question waits for its answer (a drop's "Replace?"), which only
    // the panel can show and take.
    bool asking() const;
    // Draws the panel's strip when something it shows changed.
    void draw(SDL_Window* window, int display_w);
    // How long the window may wait for events before the panel needs a
    // frame (-1: until an event comes).
    int ms_until_frame() const;

    // The onion skin: the frames before and after the picture in its
    // sequence, drawn faintly over the grid's cells on the window's surface
    // (never in screen memory). `key` changes whenever what it draws does.
    bool onion_shown(std::string& key) const;
    void draw_onion(SDL_Window* window, int x, int y, int w, int h);
    // The game colours view: the grid's cells, the preview and the swatches
    // drawn over in the sprite palette's colours on the window's surface,
    // under the onion skin (never in screen memory). `key` changes whenever
    // the colours it draws in do.
    bool game_colours_shown(std::string& key) const;
    void draw_game_colours(SDL_Window* window, int x, int y, int w, int h);

    // The place of the tiled preview's picture under the point (x, y) of
    // the window, while the panel shows it and asks nothing.
    std::optional<desk::Place> tile_at(int x, int y, int display_w) const;

    std::vector<PanelRequest> take_requests();
    // "SHIP.GRA *" and the like, for the title.
    std::string picture_label() const;
    // Said in the title: what an action did or why it was refused.
    std::string take_news();

    struct Impl;  // the panel's state and its drawing, in the .cpp

private:
    std::unique_ptr<Impl> impl_;
    bool ready_ = false;
};

}  // namespace host
