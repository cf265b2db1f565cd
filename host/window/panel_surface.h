// Where the studio panel is drawn: a surface of the strip's size with SDL's
// software renderer and Dear ImGui's context on it, the textures of the
// pictures it shows (each remade only when its picture or the palette
// changes), and the strip sent to the window a band of changed rows at a time.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/convert/picture.h"
#include "platform/display.h"

namespace host {

// A colour of the PC as the window's 32-bit ARGB pixel.
inline uint32_t argb(const platform::Rgb& c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; }

class PanelSurface {
public:
    PanelSurface() = default;
    ~PanelSurface();
    PanelSurface(const PanelSurface&) = delete;
    PanelSurface& operator=(const PanelSurface&) = delete;

    // A surface `width` wide and as high as the window's `screen`, in its
    // pixel format, made anew when the window's changed (`remade` then says
    // that everything must be drawn again). False when none can be had.
    bool ensure(SDL_Surface* screen, int width, bool& remade);
    ImGuiContext* context() const { return context_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // The texture of colour numbers `pixels`, `w` x `h`, in `colours` (the
    // studio's sprite_colours); the same texture as long as `key` shows the
    // same.
    ImTextureID texture_of(const std::string& key, const std::vector<uint8_t>& pixels, int w, int h,
                           const platform::Colours& colours);
    ImTextureID sprite_texture(const std::string& key, const convert::Sprite& s, const platform::Colours& colours);

    // Sends the window only the band of the strip's rows that differ from
    // what it was last sent, the strip starting at `display_w`: the X server
    // gets the preview that changed, not the panel.
    void send(SDL_Window* window, SDL_Surface* screen, int display_w);
    // The window's pixels may be gone: all of the strip goes again next time.
    void forget_sent() { sent_.clear(); }

private:
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        std::vector<uint8_t> pixels;
        platform::Colours colours{};
        int w = 0, h = 0;
    };
    void drop_textures();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* context_ = nullptr;
    std::map<std::string, PictureTexture> textures_;
    std::vector<uint8_t> sent_;
    SDL_Surface* sent_to_ = nullptr;
    int sent_w_ = 0, sent_h_ = 0, sent_x_ = -1;
};

}  // namespace host
