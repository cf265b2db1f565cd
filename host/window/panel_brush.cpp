// The brush in the panel: its colour beside a bar of the 16 colours, a
// click on the bar picking the brush as a click on the program's swatch
// does; and the panel's tiled preview as a place the pointer paints on.
#include <string>

#include "editor/screen/grid.h"
#include "host/studio/brush.h"
#include "host/studio/previews.h"
#include "host/window/studio_panel_impl.h"

namespace host {
namespace {

constexpr float kBrushSide = 22, kBarWidth = 14, kBarHeight = 22;

ImVec4 imgui_colour(const platform::Rgb& c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1}; }

// Black or white, whichever shows better on `c`.
ImU32 contrasting(const platform::Rgb& c) {
    const platform::Rgb l = studio::label_colour(c);
    return IM_COL32(l.r, l.g, l.b, 255);
}

}  // namespace

// Draws the brush's swatch with its label, then the bar. A click on the bar only queues a Swatch
// action with the colour's number; `brush` is not changed here, so the frame around the chosen
// colour moves once that field does.
void StudioPanel::Impl::draw_brush(bool ready) {
    const platform::Colours bar = colours();
    const platform::Rgb& now = bar[brush & 15];
    const char label[2] = {editor::kSwatchLabels[brush & 15], '\0'};
    ImGui::ColorButton("##brush", imgui_colour(now), ImGuiColorEditFlags_NoTooltip, ImVec2(kBrushSide, kBrushSide));
    ImVec2 at = ImGui::GetItemRectMin(), size = ImGui::GetItemRectSize();
    ImVec2 text = ImGui::CalcTextSize(label);
    // Centres the label: text 8 wide in a swatch 22 wide starts 7 from its left edge. Drawing on
    // the list adds no item, so the hover test below still means the swatch.
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + (size.x - text.x) / 2, at.y + (size.y - text.y) / 2),
                                        contrasting(now), label);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("the brush: colour %d, what a click paints", brush & 15);
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1, ImGui::GetStyle().ItemSpacing.y));
    ImGui::BeginDisabled(!ready);
    for (int k = 0; k < platform::kColourCount; ++k) {
        if (k > 0) ImGui::SameLine();
        // The buttons share the label "##bar"; the pushed number keeps their ids apart.
        ImGui::PushID(k);
        if (ImGui::ColorButton("##bar", imgui_colour(bar[k]), ImGuiColorEditFlags_NoTooltip,
                               ImVec2(kBarWidth, kBarHeight))) {
            PanelRequest r;
            r.kind = PanelRequest::Kind::Action;
            r.file = desk::Input{desk::Action::Swatch, {}, {}, {}, k};
            requests.push_back(r);
        }
        if (k == (brush & 15))
            ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), contrasting(bar[k]),
                                                0, 0, 2);
        // The tooltip shows even while the bar is disabled, which a plain hover test would not
        // allow.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("colour %d: the brush becomes it (key %c)", k, editor::kSwatchLabels[k]);
        ImGui::PopID();
    }
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
}

// Gives no place while the panel is hidden or a question is open, so the pointer cannot paint
// then.
std::optional<desk::Place> StudioPanel::tile_at(int x, int y, int display_w) const {
    const Impl& p = *impl_;
    if (!shown() || !p.question.empty()) return std::nullopt;
    constexpr int side = studio::kTiles * convert::kSpriteSide;
    for (const Impl::LiveImage& image : p.live) {
        if (image.key != "tiled" || image.rect.w <= 0 || image.rect.h <= 0) continue;
        // From window to image: with display_w 640 and the image at 10, x 700 gives px 50.
        const int px = x - display_w - image.rect.x, py = y - image.rect.y;
        if (px < 0 || py < 0 || px >= image.rect.w || py >= image.rect.h) return std::nullopt;
        // Scaled to picture pixels across all the tiles: px 50 in an image 100 wide lands at half
        // of `side`. As px stays below the width, the result stays below `side`.
        return desk::tile_place(px * side / image.rect.w, py * side / image.rect.h);
    }
    return std::nullopt;
}

}  // namespace host
