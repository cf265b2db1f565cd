// The sprite palette in the panel: choosing it from the disk's palette files,
// its 16 colours, and the game colours view drawn over the display on the
// window's surface, never in screen memory.
#include "editor/screen/fileprompt.h"
#include "host/display/render.h"
#include "host/studio/game_colours.h"
#include "host/window/studio_panel_impl.h"
#include "host/window/window_updates.h"
#include "platform/display.h"

namespace host {
namespace {

constexpr const char* kNoSpritePalette = "none (the PC's colours)";

ImVec4 colour_of(const platform::Rgb& c) { return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1); }

}  // namespace

void StudioPanel::Impl::draw_sprite_palette() {
    ImGui::TextUnformatted("Sprite palette (the game's colours):");
    ImGui::SetNextItemWidth(200);
    const char* shown = sprite_palette.chosen() ? sprite_palette.name.c_str() : kNoSpritePalette;
    if (ImGui::BeginCombo("##spritepalette", shown)) {
        // Listed when opened: palette files do not show on the shelf.
        if (ImGui::IsWindowAppearing()) palette_files = studio::palette_files(".");
        if (ImGui::Selectable(kNoSpritePalette, !sprite_palette.chosen())) choose_sprite_palette("");
        for (const std::string& name : palette_files)
            if (ImGui::Selectable(name.c_str(), name == sprite_palette.name)) choose_sprite_palette(name);
        if (palette_files.empty()) ImGui::TextDisabled("no .gpl, .pal, .hex or palette .png on the disk");
        ImGui::EndCombo();
    }
    if (sprite_palette.chosen()) {
        for (int k = 0; k < platform::kColourCount; ++k) {
            if (k % 8 != 0) ImGui::SameLine();
            const platform::Rgb& c = sprite_palette.colours[k];
            ImGui::ColorButton(("##sprite" + std::to_string(k)).c_str(), colour_of(c), ImGuiColorEditFlags_NoTooltip,
                               ImVec2(22, 22));
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("colour %d is #%02X%02X%02X in the game", k, c.r, c.g, c.b);
        }
    }
    ImGui::BeginDisabled(!sprite_palette.chosen());
    ImGui::Checkbox("game colours view", &settings.game_colours);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("the grid, the preview and the swatches in the sprite palette's colours");
}

bool StudioPanel::game_colours_shown(std::string& key) const {
    const Impl& p = *impl_;
    key.clear();
    if (!p.game_view() || editor::TEXTSCREEN || platform::display().mode != platform::VideoMode::Graphics320x200)
        return false;
    for (const platform::Rgb& c : p.sprite_palette.colours)
        key.append({static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)});
    return true;
}

// The layer is made from screen memory as it stands and laid over the
// window's copy of the display, scaled as the display is.
void StudioPanel::draw_game_colours(SDL_Window* window, int x, int y, int w, int h) {
    Impl& p = *impl_;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (screen == nullptr || w <= 0 || h <= 0) return;
    IndexedImage display;
    render_display_indexed(display);
    std::vector<uint8_t> rgba;
    studio::game_colours_layer(display, p.sprite_palette.colours, rgba);
    if (rgba.empty()) return;
    SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), display.width, display.height, 32,
                                                            display.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (layer == nullptr) return;
    SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
    SDL_Rect shown{x, y, w, h};
    SDL_BlitScaled(layer, nullptr, screen, &shown);
    SDL_FreeSurface(layer);
    update_window_part(window, shown);
}

}  // namespace host
