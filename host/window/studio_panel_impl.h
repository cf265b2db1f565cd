// The studio panel's state, shared by the files that each do one of its jobs:
// studio_panel.cpp (the window's calls and the frame), panel_actions.cpp
// (clicks turned into the studio core's plans), panel_sections.cpp (what is
// on the panel), panel_onion.cpp (the onion skin), panel_brush.cpp (the
// brush and its colour bar, and the tiled preview's place), with the folder watch,
// the input feed and the surface in classes of their own. Private to the
// panel.
#pragma once

#include <imgui.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/studio/actions.h"
#include "host/studio/file_ops.h"
#include "host/studio/flows.h"
#include "host/studio/history_strip.h"
#include "host/studio/picture_state.h"
#include "host/studio/settings.h"
#include "host/studio/shelf.h"
#include "host/studio/sprite_palette.h"
#include "host/window/folder_watch.h"
#include "host/window/panel_input.h"
#include "host/window/panel_surface.h"
#include "host/window/studio_panel.h"

namespace host {

using studio::Sprite;

constexpr int kFramesAfterInput = 3;  // ImGui settles hover and clicks over a few frames
constexpr std::size_t kNameBuffer = 64;
// The formats of the Save-as field's list, in its order.
constexpr studio::Format kSaveAsFormats[] = {studio::Format::Gra, studio::Format::Gfx, studio::Format::Asc};

struct StudioPanel::Impl {
    studio::PanelSettings settings = studio::load_settings(studio::settings_file());
    float fps_float = static_cast<float>(settings.fps);
    studio::Shelf shelf;
    studio::PictureState state;
    studio::HistoryStrip history;
    Sprite picture{};  // the picture as the command loop last showed it
    desk::Cell cursor{1, 1};
    int brush = desk::kFirstBrush;  // the colour a click paints (panel_brush.cpp)
    platform::PaletteRegisters registers = platform::default_palette();
    // The disk folder's sprite palette, and the palette files it may be chosen from.
    studio::SpritePalette sprite_palette;
    std::vector<std::string> palette_files;

    FolderWatch watch;
    bool shelf_stale = true;

    PanelSurface surface;
    PanelInput input;

    int frames_owed = kFramesAfterInput;
    // Frames still to draw after the last press or release was given to
    // ImGui, before it has settled what the press did (a menu it opened is
    // shown only in the frame after the one that opened it).
    int settling = 0;
    // The images of the live picture and where the last whole frame put
    // them: a paint key that changes nothing else redraws only these.
    struct LiveImage {
        std::string key;
        SDL_Rect rect;
        std::function<ImTextureID()> texture;
    };
    std::vector<LiveImage> live;
    std::string layout;  // everything else the last whole frame showed
    bool picture_changed = false;
    bool dirty = true;
    Clock::time_point started = Clock::now();
    Clock::time_point last_frame = Clock::now();

    std::vector<PanelRequest> requests;
    std::string news;

    // What waits for the user's yes in a modal question, and what is done
    // when the answer is no.
    std::string question;
    std::function<void()> on_yes_do;
    std::function<void()> on_no_do;

    // A drop on the window: its files landed one after another, each once
    // the question of the one before is answered, and said as one.
    struct Drop {
        std::deque<std::string> paths;   // its files not yet landed
        bool complete = false;           // the window has given every file of it
        bool ready = false;              // the studio could act when its last file came
        bool painted = false;            // one of its PNGs was taken to be painted in
        std::vector<desk::Input> files;  // the file actions that put its files on the disk
        studio::DropReport report;
    };
    std::deque<Drop> drops;  // the one under way first; a later drop waits behind it

    char save_name[kNameBuffer] = "";
    int save_format = 0;              // in kSaveAsFormats
    unsigned save_name_of_files = 0;  // the picture state's names_given() the field last showed
    char file_name[kNameBuffer] = "";
    char palette_name[kNameBuffer] = {};
    int export_scale = studio::kDefaultExportScale;
    int export_transparent = -1;
    desk::Tool tool = desk::Tool::Pencil;
    desk::Mirror mirror = desk::Mirror::Off;
    std::vector<std::string> ticked;  // a sequence the user picked; empty: the current picture's run
    bool history_open = false;

    Impl();
    ~Impl() { watch.stop(); }

    // The colours the panel shows sprites in, and those its files are written and read in.
    platform::Colours colours() const { return studio::sprite_colours(sprite_palette, registers); }
    convert::Palette file_colours() const { return studio::file_colours(sprite_palette); }
    // The colours the grid shows colour numbers in: the sprite palette's in
    // the game colours view, else the PC's.
    bool game_view() const { return settings.game_colours && sprite_palette.chosen(); }
    platform::Colours grid_colours() const {
        return game_view() ? sprite_palette.colours : studio::sprite_colours({}, registers);
    }
    ImTextureID texture_of(const std::string& key, const std::vector<uint8_t>& pixels, int w, int h) {
        return surface.texture_of(key, pixels, w, h, colours());
    }
    ImTextureID sprite_texture(const std::string& key, const Sprite& s) {
        return surface.sprite_texture(key, s, colours());
    }

    // --- Clicks as the studio core's plans (panel_actions.cpp) ---
    void say(const std::string& text) { news = text; }
    void keys(const std::string& script);
    // A plan: refused, asked about, or typed; `also` is done with its keys.
    void carry_out(const studio::Plan& plan, const std::function<void()>& also = {});
    // `no`: done when the user answers no.
    void ask(const std::string& q, std::function<void()> yes, std::function<void()> no = {});
    bool exists(const std::string& name) const;
    // A file action, checked: handed to the window to journal and do, or refused.
    void file_action(const studio::Outcome& why, const desk::Input& action);
    // A shelf file action as the studio's core plans it: refused, asked
    // about, or handed to the window, and said once it is handed over.
    void file_op(studio::FileOp op, const std::string& name, const std::string& to);
    // A file of a drop on the window (not a PNG to paint in): copied into
    // the disk folder under a name the program can be given, asking first
    // when the disk has that name in any case.
    void bring(Drop& drop, const std::string& path);
    // A PNG dropped on the window: painted in when the studio may act.
    void paint_dropped(Drop& drop, const std::string& path);
    // One file of a drop on the window: painted in, refused or put on the
    // disk, by the studio core's rule for a drop (studio::landing_of).
    void land(Drop& drop, const std::string& path);
    // Lands the files of the drops given so far while no question is open;
    // a drop whose every file has landed is handed to the window, its file
    // actions with its words, or just said when it put nothing on the disk.
    void land_drops();
    // Writes an export's files into the disk folder, under the disk's own
    // spelling of each name, once the user has said yes to replacing any
    // that are there.
    void write_export(const studio::ExportPlan& plan);
    void load_palette();
    void save_palette();
    // The disk folder's sprite palette as it remembers it, and choosing
    // another (a palette file's name, or empty for none).
    void recall_sprite_palette();
    void choose_sprite_palette(const std::string& name);
    void use_sprite_palette(const studio::SpritePalette& palette);
    void go_to_step(std::size_t step);
    // The Save-as field shows the picture's name and format, as after a load or save.
    void show_picture_name();

    void refresh_shelf();
    std::vector<std::string> sequence() const;
    // What a whole frame shows besides the live picture's images.
    std::string layout_key() const;

    // --- What is on the panel (panel_sections.cpp) ---
    // The last item drawn was an image of the picture, inset by `padding`.
    void live_image(const std::string& key, std::function<ImTextureID()> texture, ImVec2 size, int padding);
    // A section's header, open as the settings last had it.
    bool section(const char* title, unsigned bit);
    void draw_widgets(bool ready);
    void draw_picture_header(bool ready);
    void draw_brush(bool ready);
    void draw_tools(bool ready);
    void draw_shelf(bool ready);
    void draw_previews();
    void draw_export();
    void draw_palette(bool ready);
    void draw_sprite_palette();
    void draw_history(bool ready);
    void draw_help();
    void draw_question();
};

}  // namespace host
