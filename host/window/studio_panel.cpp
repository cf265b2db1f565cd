// The studio panel: Dear ImGui's widgets rendered by its SDL_Renderer backend
// on SDL's software renderer into a surface, copied into the window's strip
// beside the display. This file holds the window's calls and the frame; the
// panel's jobs are each in a file of their own (studio_panel_impl.h).
#include "host/window/studio_panel.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/screen/fileprompt.h"
#include "host/desk/mouse.h"
#include "host/window/studio_panel_impl.h"
#include "platform/display.h"

namespace host {
namespace {

// Files in the disk folder came, went or changed: wakes the window's wait.
Uint32 g_folder_event = 0;

}  // namespace

StudioPanel::StudioPanel() : impl_(std::make_unique<Impl>()) {}
// Saves the sections, previews and other settings changed since the last toggle. The body runs
// before impl_ is destroyed, so the settings are still there.
StudioPanel::~StudioPanel() { studio::save_settings(studio::settings_file(), impl_->settings); }

void StudioPanel::open(SDL_Window*) {
    if (g_folder_event == 0) g_folder_event = SDL_RegisterEvents(1);
    impl_->watch.start(".", g_folder_event);
    impl_->recall_sprite_palette();
}

bool StudioPanel::shown() const { return impl_->settings.shown; }

void StudioPanel::toggle() {
    impl_->settings.shown = !impl_->settings.shown;
    impl_->dirty = true;
    studio::save_settings(studio::settings_file(), impl_->settings);
}

// Shift+F11 alone: with Ctrl or Alt also down it is not the panel's key.
bool StudioPanel::is_panel_key(const SDL_KeyboardEvent& key) {
    bool shift = key.keysym.mod & KMOD_SHIFT, ctrl = key.keysym.mod & KMOD_CTRL, alt = key.keysym.mod & KMOD_ALT;
    return key.keysym.sym == SDLK_F11 && shift && !ctrl && !alt;
}

bool StudioPanel::handle(const SDL_Event& event, int display_w) {
    Impl& p = *impl_;
    if (event.type == g_folder_event && g_folder_event != 0) {
        p.shelf_stale = true;
        p.frames_owed = std::max(p.frames_owed, 1);
        return true;
    }
    // A drop is its files between SDL's begin and complete; each file lands
    // once every question before it is answered.
    if (event.type == SDL_DROPBEGIN) {
        if (!p.drops.empty()) p.drops.back().complete = true;  // no drop is left open by the next
        p.drops.emplace_back();
        return true;
    }
    if (event.type == SDL_DROPFILE) {
        std::string path = event.drop.file;
        SDL_free(event.drop.file);
        if (p.drops.empty() || p.drops.back().complete) p.drops.emplace_back();
        p.drops.back().paths.push_back(path);
        p.drops.back().ready = ready_;
        p.land_drops();
        p.frames_owed = kFramesAfterInput;
        return true;
    }
    if (event.type == SDL_DROPCOMPLETE) {
        if (!p.drops.empty()) p.drops.back().complete = true;
        p.land_drops();
        p.frames_owed = kFramesAfterInput;
        return true;
    }
    if (event.type == SDL_WINDOWEVENT) {
        p.dirty = true;
        p.surface.forget_sent();
        return false;
    }
    if (!shown() || !p.surface.context()) return false;
    ImGui::SetCurrentContext(p.surface.context());
    bool woke = false;
    bool taken = p.input.feed(event, display_w, !p.question.empty(), woke);
    if (woke) p.frames_owed = kFramesAfterInput;
    return taken;
}

void StudioPanel::file_closed(platform::dos::FileEvent event, const char* path) {
    impl_->state.file_closed(event, path);
    impl_->shelf_stale = true;
    impl_->dirty = true;
}

void StudioPanel::at_command_loop(const desk::Desk& desk) {
    Impl& p = *impl_;
    if (editor::TEXTSCREEN || platform::display().mode != platform::VideoMode::Graphics320x200) return;
    Sprite now = studio::shown_picture();
    std::string before = p.state.label();
    p.state.at_command_loop(now);
    // After every load, save and New the field names the picture again, not what was typed before.
    if (p.state.names_given() != p.save_name_of_files) p.show_picture_name();
    p.history.observe(desk.history().undo_steps(), desk.history().redo_steps(), now);
    desk::Cell cursor = desk::cursor_cell();
    if (before != p.state.label() || p.registers != platform::display().palette) p.dirty = true;
    else if (now.pixels != p.picture.pixels) p.picture_changed = true;
    if (desk.tools().mirror != p.mirror || desk.brush() != p.brush) p.dirty = true;
    p.brush = desk.brush();
    p.mirror = desk.tools().mirror;
    p.picture = now;
    p.cursor = cursor;
    p.registers = platform::display().palette;
}

void StudioPanel::set_tool(desk::Tool tool) {
    if (impl_->tool != tool) impl_->dirty = true;
    impl_->tool = tool;
}

// Handing over empties the list, so a request is carried out once. take_news() does the same for
// the message, of which say() keeps the latest alone.
std::vector<PanelRequest> StudioPanel::take_requests() { return std::exchange(impl_->requests, {}); }
std::string StudioPanel::picture_label() const { return impl_->state.label(); }
std::string StudioPanel::take_news() { return std::exchange(impl_->news, {}); }

bool StudioPanel::asking() const { return !impl_->question.empty(); }

bool StudioPanel::taking_input() const {
    const Impl& p = *impl_;
    return shown() && p.surface.context() != nullptr && (p.input.pending() || p.settling > 0);
}

int StudioPanel::ms_until_frame() const {
    const Impl& p = *impl_;
    if (p.shelf_stale) return 0;
    if (!shown()) return -1;
    if (p.frames_owed > 0 || p.settling > 0 || p.dirty || p.picture_changed || p.input.pending()) return 0;
    if (p.settings.animate && p.settings.fps > 0) {
        double period = 1000.0 / p.settings.fps;
        double since = std::chrono::duration<double, std::milli>(Clock::now() - p.started).count();
        return static_cast<int>(period - std::fmod(since, period)) + 1;
    }
    return -1;
}

void StudioPanel::draw(SDL_Window* window, int display_w) {
    Impl& p = *impl_;
    if (p.shelf_stale) p.refresh_shelf();
    if (!shown()) return;
    bool animating = p.settings.animate &&
                     std::chrono::duration<double>(Clock::now() - p.last_frame).count() * p.settings.fps >= 0.999;
    if (!p.dirty && !p.picture_changed && p.frames_owed <= 0 && p.settling <= 0 && !animating && !p.input.pending())
        return;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    bool remade = false;
    if (!screen || !p.surface.ensure(screen, kWidth, remade)) {
        // No frame can be drawn: the presses waiting for one are dropped, not
        // left to hold up the window's input.
        p.input.drop_pending();
        p.settling = 0;
        return;
    }
    if (remade) p.dirty = true;
    ImGui::SetCurrentContext(p.surface.context());
    SDL_Renderer* renderer = p.surface.renderer();
    if (!p.dirty && p.frames_owed <= 0 && !p.input.pending() && !animating && p.picture_changed &&
        p.layout_key() == p.layout) {
        // Only the picture changed: its images are drawn anew where they are.
        for (Impl::LiveImage& image : p.live)
            if (ImTextureID t = image.texture())
                SDL_RenderCopy(renderer, static_cast<SDL_Texture*>(t), nullptr, &image.rect);
        SDL_RenderFlush(renderer);
        p.surface.send(window, screen, display_w);
        p.picture_changed = false;
        return;
    }
    p.live.clear();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(kWidth), static_cast<float>(screen->h));
    auto now = Clock::now();
    io.DeltaTime = std::max(0.001f, std::chrono::duration<float>(now - p.last_frame).count());
    p.last_frame = now;
    if (p.input.next_frame(io)) {
        p.frames_owed = std::max(p.frames_owed, kFramesAfterInput);
        p.settling = kFramesAfterInput;
    }
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    p.draw_widgets(ready_);
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 24, 24, 28, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderFlush(renderer);
    p.surface.send(window, screen, display_w);
    io.MouseWheel = 0;
    if (p.frames_owed > 0) --p.frames_owed;
    if (p.settling > 0) --p.settling;
    // Something shown changed (a file on the shelf, the picture's name): ImGui
    // fits a scroll bar and the rows that wrap because of it to the new
    // contents only in the frames after the first that shows them, so those
    // are drawn now, not when the next event comes.
    if (p.dirty) p.frames_owed = std::max(p.frames_owed, kFramesAfterInput);
    p.dirty = false;
    p.picture_changed = false;
    p.layout = p.layout_key();
}

}  // namespace host
