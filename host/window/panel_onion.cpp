// The onion skin: the frames before and after the picture in its sequence,
// drawn faintly over the grid's cells on the window's surface, never in
// screen memory.
#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "host/desk/geometry.h"
#include "host/studio/previews.h"
#include "host/window/studio_panel_impl.h"
#include "host/window/window_updates.h"
#include "platform/display.h"

namespace host {

bool StudioPanel::onion_shown(std::string& key) const {
    const Impl& p = *impl_;
    key.clear();
    if (!p.settings.onion || editor::TEXTSCREEN || platform::display().mode != platform::VideoMode::Graphics320x200)
        return false;
    studio::Onion onion = studio::onion_of(p.shelf, p.sequence(), p.state.name());
    if (!onion.shown) return false;
    key.assign(onion.before.pixels.begin(), onion.before.pixels.end());
    key.append(onion.after.pixels.begin(), onion.after.pixels.end());
    for (const platform::Rgb& c : p.grid_colours())
        key.append({static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)});
    return true;
}

// The frame before on the left of each cell, the frame after on the right,
// each one third opaque over what the display shows there.
void StudioPanel::draw_onion(SDL_Window* window, int x, int y, int w, int h) {
    Impl& p = *impl_;
    studio::Onion onion = studio::onion_of(p.shelf, p.sequence(), p.state.name());
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!onion.shown || screen == nullptr || w <= 0 || h <= 0) return;
    // The two frames side by side, one pixel per cell.
    constexpr int side = convert::kSpriteSide;
    SDL_Surface* frames = SDL_CreateRGBSurfaceWithFormat(0, 2 * side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (frames == nullptr) return;
    auto* px = static_cast<uint32_t*>(frames->pixels);
    const platform::Colours colours = p.grid_colours();
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            px[j * frames->pitch / 4 + i] = argb(colours[onion.before.at(i, j) & 15]);
            px[j * frames->pitch / 4 + side + i] = argb(colours[onion.after.at(i, j) & 15]);
        }
    SDL_SetSurfaceBlendMode(frames, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(frames, studio::kOnionAlpha);
    // From the display's pixels to the window's.
    auto out_x = [&](int px) { return x + px * w / platform::kGraphicsWidth; };
    auto out_y = [&](int py) { return y + py * h / platform::kGraphicsHeight; };
    for (int j = 1; j <= desk::kGridCells; ++j)
        for (int i = 1; i <= desk::kGridCells; ++i) {
            const studio::OnionCell cell = studio::onion_cell(i, j);
            int left = out_x(cell.left), mid = out_x(cell.mid), right = out_x(cell.right);
            int top = out_y(cell.top), bottom = out_y(cell.bottom);
            SDL_Rect before_src{i - 1, j - 1, 1, 1}, after_src{side + i - 1, j - 1, 1, 1};
            SDL_Rect before_dst{left, top, mid - left, bottom - top}, after_dst{mid, top, right - mid, bottom - top};
            SDL_BlitScaled(frames, &before_src, screen, &before_dst);
            SDL_BlitScaled(frames, &after_src, screen, &after_dst);
        }
    SDL_FreeSurface(frames);
    // The grid, its lines included.
    const int first = editor::grid_line(1), past = editor::grid_line(desk::kGridCells + 1) + 1;
    SDL_Rect grid{out_x(first), out_y(first), out_x(past) - out_x(first), out_y(past) - out_y(first)};
    update_window_part(window, grid);
}

}  // namespace host
