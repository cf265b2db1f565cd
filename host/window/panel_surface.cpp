// The panel's surface, Dear ImGui's context on it and the pictures' textures.
#include "host/window/panel_surface.h"

#include <imgui_impl_sdlrenderer.h>

#include <cstring>

#include "host/studio/sprite_palette.h"
#include "host/window/panel_input.h"
#include "host/window/window_updates.h"

namespace host {

// Renders the panel strip on the CPU and copies only its changed rows to the window. `ensure` has
// to come first: it makes the surface, the renderer and the ImGui backend that drawing uses, while
// `texture_of` and `send` use them unchecked. Textures belong to the renderer, so both teardown
// paths drop them before destroying it. `send` keeps a copy of the last bytes sent and compares
// the next frame with it.
PanelSurface::~PanelSurface() {
    drop_textures();
    if (context_) {
        // The backend's shutdown works on the current context, so this one is made current first.
        ImGui::SetCurrentContext(context_);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext(context_);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void PanelSurface::drop_textures() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

bool PanelSurface::ensure(SDL_Surface* screen, int width, bool& remade) {
    int h = screen->h;
    // The width is not compared: a call that changes only `width` keeps the old surface. `remade`
    // is left as the caller set it.
    if (surface_ && surface_->h == h && surface_->format->format == screen->format->format) return true;
    drop_textures();
    if (context_) {
        ImGui::SetCurrentContext(context_);
        ImGui_ImplSDLRenderer_Shutdown();
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, h, 32, screen->format->format);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return false;
    // The context outlives a remade surface, so its keys and style are set once, while the backend
    // is started again for each new renderer.
    if (!context_) {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        // ImGui would otherwise write its imgui.ini into the current directory, which is the disk
        // folder the panel watches.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        map_panel_keys(io);
        ImGui::StyleColorsDark();
        // Drawn on the CPU: the window's background is the surface's own
        // fill, a plain clear, not a blended pair of triangles the size of
        // the strip; edges go without anti-aliasing.
        ImGuiStyle& style = ImGui::GetStyle();
        style.Colors[ImGuiCol_WindowBg].w = 0;
        style.AntiAliasedLines = false;
        style.AntiAliasedLinesUseTex = false;
        style.AntiAliasedFill = false;
    }
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_Init(renderer_);
    remade = true;
    return true;
}

ImTextureID PanelSurface::texture_of(const std::string& key, const std::vector<uint8_t>& pixels, int w, int h,
                                     const platform::Colours& colours) {
    // A new key gets an empty entry here, whose null texture leads to the creation below.
    PictureTexture& t = textures_[key];
    if (t.texture && t.w == w && t.h == h && t.pixels == pixels && studio::same_colours(t.colours, colours))
        return static_cast<ImTextureID>(t.texture);
    // At an unchanged size the texture is kept and only refilled, so its ID stays the same.
    if (!t.texture || t.w != w || t.h != h) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t.texture) return nullptr;
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
        t.w = w;
        t.h = h;
    }
    std::vector<uint32_t> argb_pixels(pixels.size());
    // The mask keeps the index within 16 colours: 17 becomes 1.
    for (std::size_t k = 0; k < pixels.size(); ++k) argb_pixels[k] = argb(colours[pixels[k] & 15]);
    SDL_UpdateTexture(t.texture, nullptr, argb_pixels.data(), w * 4);
    t.pixels = pixels;
    t.colours = colours;
    return static_cast<ImTextureID>(t.texture);
}

ImTextureID PanelSurface::sprite_texture(const std::string& key, const convert::Sprite& s,
                                         const platform::Colours& colours) {
    return texture_of(key, {s.pixels.begin(), s.pixels.end()}, convert::kSpriteSide, convert::kSpriteSide, colours);
}

void PanelSurface::send(SDL_Window* window, SDL_Surface* screen, int display_w) {
    const auto* pixels = static_cast<const uint8_t*>(surface_->pixels);
    const std::size_t pitch = static_cast<std::size_t>(surface_->pitch);
    const std::size_t bytes = pitch * surface_->h;
    int first = 0, last = surface_->h - 1;
    // `forget_sent` empties `sent_`, so the size differs and the whole strip goes.
    bool whole = sent_.size() != bytes || sent_to_ != screen || sent_w_ != screen->w || sent_h_ != screen->h ||
                 sent_x_ != display_w;
    if (!whole) {
        auto same = [&](int y) { return std::memcmp(pixels + y * pitch, sent_.data() + y * pitch, pitch) == 0; };
        while (first <= last && same(first)) ++first;
        while (last >= first && same(last)) --last;
    }
    // If rows 10 and 20 differ, rows 10 to 20 go as one band of 11. If none differ, `first` ends
    // past `last` and nothing is sent.
    if (first <= last) {
        SDL_Rect src{0, first, surface_->w, last - first + 1};
        SDL_Rect dst{display_w, first, surface_->w, last - first + 1};
        // SDL writes the clipped rectangle back into `dst`, so the update below covers only what
        // was really copied.
        SDL_BlitSurface(surface_, &src, screen, &dst);
        update_window_part(window, dst);
        if (whole) sent_.assign(pixels, pixels + bytes);
        else std::memcpy(sent_.data() + first * pitch, pixels + first * pitch, (last - first + 1) * pitch);
    }
    sent_to_ = screen;
    sent_w_ = screen->w;
    sent_h_ = screen->h;
    sent_x_ = display_w;
}

}  // namespace host
