// What is on the studio panel, section by section, drawn with Dear ImGui:
// each click is handed to the panel's actions (panel_actions.cpp).
#include <algorithm>
#include <cfloat>
#include <functional>
#include <utility>

#include "host/help/help.h"
#include "host/studio/previews.h"
#include "host/studio/tool_buttons.h"
#include "host/window/studio_panel_impl.h"

namespace host {
namespace {

// Draws the studio panel anew each frame in ImGui's immediate style. draw_widgets opens one window
// and runs the parts from top to bottom; a collapsible section draws its header first and returns
// early while closed. Widgets edit settings and buffers in place, while clicks go to actions such
// as carry_out and file_op or into the requests list. While the editor is at a prompt `ready` is
// false, and loading, saving the picture and the tools are held back. Some previews also register
// in `live` a function that makes their texture again.
constexpr int kThumb = 48;         // a shelf thumbnail's side, in pixels
constexpr int kHistoryShown = 24;  // the newest steps in the strip
constexpr int kHistoryStep = 28;   // a step's picture's side, in pixels
// Counts on both sides of the picture, so draw_history must use the same value for the button's
// padding and for its column width.
constexpr int kHistoryFrame = 2;   // the frame around it, in pixels

// The width of a widget of this label that leaves the label room within
// the panel's width: `wanted`, or less where that would not fit.
float fitting_width(const char* label, float wanted) {
    // ImGui puts a slider's label to the right of its bar, so the label and the gap before it come
    // off the row. With 250 available, a label of 150 and a gap of 4, a wanted 120 becomes 96.
    float room = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(label).x - ImGui::GetStyle().ItemInnerSpacing.x;
    return std::min(wanted, room);
}

// A place of its own for a message, two lines high whether it shows one or
// not, so that nothing below moves when a message comes or goes; a longer
// one wraps within it. The wheel over it scrolls the panel.
void message_place(const std::function<void()>& draw) {
    const float h = 2 * ImGui::GetTextLineHeightWithSpacing();
    ImGui::BeginChild("##message", ImVec2(0, h), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // The wrap position belongs to each ImGui window, so the one draw_widgets pushed does not
    // reach into this child and it needs its own.
    ImGui::PushTextWrapPos(0);
    draw();
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
}

}  // namespace

// Call this straight after drawing the image, since the place is read from ImGui's last item.
// `padding` steps over a button's frame to the picture itself. The texture function is stored and
// runs later, so it must not hold references to the caller's locals.
void StudioPanel::Impl::live_image(const std::string& key, std::function<ImTextureID()> texture, ImVec2 size,
                                   int padding) {
    ImVec2 at = ImGui::GetItemRectMin();
    live.push_back({key,
                    {static_cast<int>(at.x) + padding, static_cast<int>(at.y) + padding, static_cast<int>(size.x),
                     static_cast<int>(size.y)},
                    std::move(texture)});
}

bool StudioPanel::Impl::section(const char* title, unsigned bit) {
    // The saved bit opens or closes the header only the first time; after that ImGui keeps the
    // state the user's clicks give it, and the line below copies it back. With sections 5 and bit
    // 2, opening gives 7 and closing gives 5 again.
    ImGui::SetNextItemOpen((settings.sections & bit) != 0, ImGuiCond_Once);
    bool open = ImGui::CollapsingHeader(title);
    settings.sections = open ? settings.sections | bit : settings.sections & ~bit;
    return open;
}

// The panel is one window as high as the strip that scrolls as a whole. Its
// scroll bar is always there, so that the width inside never changes and
// nothing reflows when the sections grow past the strip's height; every row
// fits that width and every text wraps within it, so nothing is clipped
// even in the smallest window.
void StudioPanel::Impl::draw_widgets(bool ready) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // Set on every frame, so the window follows the strip when its size changes.
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Studio", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysVerticalScrollbar);
    // Every text wraps at the panel's edge instead of running under the scroll bar.
    ImGui::PushTextWrapPos(0);
    draw_brush(ready);
    draw_picture_header(ready);
    draw_tools(ready);
    draw_shelf(ready);
    draw_previews();
    draw_export();
    draw_palette(ready);
    draw_history(ready);
    draw_help();
    ImGui::PopTextWrapPos();
    // Drawn before End, so that the popup is opened and begun within the same window; ImGui finds
    // a popup by an identifier that depends on where it is asked for.
    draw_question();
    ImGui::End();
}

void StudioPanel::Impl::draw_picture_header(bool ready) {
    ImGui::Text("%s", state.label().c_str());
    // Covers both rows down to the matching EndDisabled, so the name field and the format list are
    // locked along with the buttons.
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button("New")) carry_out(studio::new_plan(state), [this] { state.forget_name(); });
    ImGui::SameLine();
    if (ImGui::Button("Save")) carry_out(studio::save_plan(state, studio::typed_name_exists(state.name())));
    // Save as on a row of its own, its field taking what the list and the
    // button leave of the width.
    static const char* const kSaveFormats[] = {".GRA", ".GFX", ".ASC"};
    const ImGuiStyle& style = ImGui::GetStyle();
    const float format_w = 54;
    const float button_w = ImGui::CalcTextSize("Save as").x + 2 * style.FramePadding.x;
    // The field gets what is left after the list, the button and the two gaps that the SameLine
    // calls make: 300 available, 54 for the list, 60 for the button and gaps of 8 leave 170.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - format_w - button_w - 2 * style.ItemSpacing.x);
    // A click into the field selects the name, so that typing replaces it.
    ImGui::InputText("##saveas", save_name, sizeof save_name, ImGuiInputTextFlags_AutoSelectAll);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(format_w);
    ImGui::Combo("##format", &save_format, kSaveFormats, 3);
    ImGui::SameLine();
    // save_format picks from the labels shown and from kSaveAsFormats alike, so both lists must
    // keep the same order. The check runs after the field and the list, so it already knows what
    // was changed in this frame.
    studio::NameCheck check = studio::check_save_name(save_name, kSaveAsFormats[save_format]);
    if (ImGui::Button("Save as")) {
        std::string typed = save_name;
        // Whether a file is in the way is asked of check.used, the name that the message below
        // announces, not of the text as typed.
        carry_out(studio::save_as_plan(typed, kSaveAsFormats[save_format], studio::typed_name_exists(check.used)));
    }
    ImGui::EndDisabled();
    message_place([&] {
        if (!ready) ImGui::TextDisabled("(the editor is at a prompt: the panel waits)");
        else if (save_name[0] == '\0') return;
        else if (check.problem.empty()) ImGui::TextDisabled("saved as %s", check.used.c_str());
        else ImGui::TextColored(ImVec4(1, 0.6f, 0.3f, 1), "%s", check.problem.c_str());
    });
}

// The tools' buttons, each handed to the window to do as its key does.
void StudioPanel::Impl::draw_tools(bool ready) {
    if (!section("Tools", studio::kSectionTools)) return;
    ImGui::BeginDisabled(!ready);
    // This edge is measured from the window and the item's edge below from the screen; the two can
    // be compared because draw_widgets puts the window at 0, 0.
    const float right = ImGui::GetWindowContentRegionMax().x;
    for (const studio::ToolButtonRow& row : studio::tool_button_rows()) {
        bool first = true;
        for (desk::Tool what : row.tools) {
            std::string label = studio::tool_button_label(what, mirror);
            float w = ImGui::CalcTextSize(label.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
            // A button joins the row only if its whole width still fits; otherwise SameLine is
            // left out and it starts a new line. The first tool of each row always starts one.
            if (!first && ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + w <= right) ImGui::SameLine();
            first = false;
            bool lit = studio::tool_button_lit(what, tool, mirror);
            if (lit) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.6f, 0.1f, 1));
            ImGui::PushID(static_cast<int>(what));
            if (ImGui::Button(label.c_str())) {
                PanelRequest r;
                r.kind = PanelRequest::Kind::Tool;
                r.tool = what;
                requests.push_back(r);
            }
            ImGui::PopID();
            if (lit) ImGui::PopStyleColor();
            // Still asks about the button, since popping the ID and colour adds no item. The flag
            // lets the tip show while the tools are disabled.
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip("%s", studio::tool_button_tip(what).c_str());
        }
    }
    ImGui::EndDisabled();
}

void StudioPanel::Impl::draw_shelf(bool ready) {
    if (!section("Shelf", studio::kSectionShelf)) return;
    if (shelf.items().empty()) ImGui::TextDisabled("no picture files in the disk folder");
    float avail = ImGui::GetContentRegionAvail().x;
    // Each column takes 48 pixels of picture and 24 of room around it, so 300 available gives 4.
    // At least one column is kept, since `columns` divides k below.
    int columns = std::max(1, static_cast<int>(avail / (kThumb + 24)));
    int k = 0;
    for (const studio::ShelfItem& item : shelf.items()) {
        ImGui::PushID(item.name.c_str());
        if (k % columns != 0) ImGui::SameLine();
        ImGui::BeginGroup();
        bool clicked = false;
        if (item.reading.readable) {
            // The texture is keyed by file name, so each file keeps its own entry wherever it
            // stands on the shelf.
            ImTextureID t = sprite_texture("shelf:" + item.name, item.reading.sprite);
            bool current = item.name == state.name();
            if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.6f, 0.1f, 1));
            clicked = ImGui::ImageButton(t, ImVec2(kThumb, kThumb), ImVec2(0, 0), ImVec2(1, 1), 2);
            if (current) ImGui::PopStyleColor();
        } else {
            // The 4 extra pixels match the frame of 2 on each side of an ImageButton, so an
            // unreadable file takes as much room as a thumbnail.
            clicked = ImGui::Button("?", ImVec2(kThumb + 4, kThumb + 4));
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "%s", item.reading.readable ? item.name.c_str() : (item.name + ": " + item.reading.why).c_str());
        // Thumbnails are not disabled while the editor is busy, so their tips and menus still
        // work; a click then only says why nothing was loaded.
        if (clicked && ready) carry_out(studio::load_plan(item, state, picture, cursor));
        else if (clicked) say(studio::kBusy);
        // Opens on a right click on the button just drawn. The plain "file" label is enough,
        // because the pushed item name gives each file a menu of its own.
        if (ImGui::BeginPopupContextItem("file")) {
            bool in_run = std::find(ticked.begin(), ticked.end(), item.name) != ticked.end();
            // Ticking appends, so `ticked` holds the names in the order they were ticked, not in
            // shelf order.
            if (ImGui::MenuItem("In the animation", nullptr, in_run)) {
                if (in_run) std::erase(ticked, item.name);
                else ticked.push_back(item.name);
            }
            // One buffer serves every file's menu, so a name typed for one file is still there
            // when another's menu opens.
            ImGui::InputText("##newname", file_name, sizeof file_name);
            std::string to = file_name;
            if (ImGui::MenuItem("Duplicate as the name above")) file_op(studio::FileOp::Duplicate, item.name, to);
            if (ImGui::MenuItem("Rename to the name above")) file_op(studio::FileOp::Rename, item.name, to);
            if (ImGui::MenuItem("Delete")) file_op(studio::FileOp::Delete, item.name, to);
            ImGui::EndPopup();
        }
        // Names over 10 characters are cut to 9 and a "~", so PICTURE1.GRA shows as "PICTURE1.~",
        // while one of exactly 10 stays whole.
        std::string shown_name = item.name.size() > 10 ? item.name.substr(0, 9) + "~" : item.name;
        ImGui::TextUnformatted(shown_name.c_str());
        ImGui::EndGroup();
        ImGui::PopID();
        ++k;
    }
    ImGui::TextDisabled("right-click a file: animation, duplicate, rename, delete");
}

void StudioPanel::Impl::draw_previews() {
    if (!section("Previews", studio::kSectionPreviews)) return;
    studio::Picture t = studio::tiled(picture);
    ImGui::SetNextItemWidth(120);
    ImGui::SliderInt("tile scale", &settings.tile_scale, studio::kMinTileScale, studio::kMaxTileScale);
    // The scale counts in halves: 2 draws one pixel for each of the picture's, 3 one and a half.
    // The multiplication comes first and the division is in float, so odd scales lose nothing.
    float side = static_cast<float>(t.width * settings.tile_scale) / 2;
    ImGui::Image(texture_of("tiled", t.pixels, t.width, t.height), ImVec2(side, side));
    live_image(
        "tiled",
        [this] {
            // Tiled again from `picture` when called, not from the copy above, so the texture
            // follows strokes made after this frame.
            studio::Picture now = studio::tiled(picture);
            return texture_of("tiled", now.pixels, now.width, now.height);
        },
        ImVec2(side, side), 0);
    std::vector<std::string> run = sequence();
    std::vector<Sprite> frames = studio::frames_of(shelf, run, state.name(), picture);
    ImGui::Checkbox("animate", &settings.animate);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110);
    ImGui::SliderFloat("fps", &fps_float, static_cast<float>(studio::kMinFps), static_cast<float>(studio::kMaxFps),
                       "%.1f");
    // The slider needs a float to edit, so its value is copied here each frame; frame_at and both
    // animation exports read the setting.
    settings.fps = fps_float;
    // Keeps at least one frame, so that frames[k] below exists even when the sequence gives none.
    if (frames.empty()) frames.push_back(picture);
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    int k = settings.animate ? studio::frame_at(seconds, settings.fps, static_cast<int>(frames.size())) : 0;
    ImGui::Image(sprite_texture("animation", frames[k]), ImVec2(64, 64));
    // Only the still preview is registered, as its function always gives the first frame and would
    // fight with a running animation.
    if (!settings.animate)
        live_image(
            "animation",
            [this] {
                std::vector<Sprite> now = studio::frames_of(shelf, sequence(), state.name(), picture);
                return sprite_texture("animation", now.empty() ? picture : now.front());
            },
            ImVec2(64, 64), 0);
    ImGui::SameLine();
    ImGui::Text("frame %d of %d%s", k + 1, static_cast<int>(frames.size()), ticked.empty() ? "" : " (ticked)");
    ImGui::Checkbox("onion skin", &settings.onion);
}

void StudioPanel::Impl::draw_export() {
    if (!section("Export", studio::kSectionExport)) return;
    ImGui::SetNextItemWidth(120);
    ImGui::SliderInt("scale", &export_scale, studio::kMinExportScale, studio::kMaxExportScale);
    // The label is long, so the bar gives way to it in a narrow panel.
    ImGui::SetNextItemWidth(fitting_width("transparent (-1 none)", 120));
    ImGui::SliderInt("transparent (-1 none)", &export_transparent, -1, 15);
    std::string name = studio::export_name(state.name());
    if (ImGui::Button(("PNG into export/: " + name).c_str()))
        write_export(studio::png_export(picture, state.name(), export_scale, export_transparent, file_colours()));
    // The shelf's sequence at the animation's speed, each file written whole,
    // the map naming the sheet as it is written.
    studio::SequenceExport how{export_scale, export_transparent, settings.fps, file_colours()};
    std::vector<std::string> run = sequence();
    if (ImGui::Button("Sprite sheet of the animation")) {
        // Frames are gathered inside the click, so an idle panel does not build them for an export
        // nobody asked for.
        std::vector<Sprite> frames = studio::frames_of(shelf, run, state.name(), picture);
        studio::ExportFiles files = studio::export_files(".", studio::sheet_names(run, state.name()));
        write_export(studio::sheet_export(frames, run, files.names[0], files.names[1], how));
    }
    if (ImGui::Button("Animated GIF of the animation")) {
        std::vector<Sprite> frames = studio::frames_of(shelf, run, state.name(), picture);
        write_export(studio::gif_export(frames, studio::gif_name(run, state.name()), how));
    }
}

void StudioPanel::Impl::draw_palette(bool ready) {
    if (!section("Palette", studio::kSectionPalette)) return;
    draw_sprite_palette();
    ImGui::TextUnformatted("The PC's palette registers:");
    for (int k = 0; k < platform::kColourCount; ++k) {
        if (k % 8 != 0) ImGui::SameLine();
        // The mask keeps the index within 0 to 15, so a register of 17 shows colour 1, while the
        // tip below gives the number unmasked.
        const platform::Rgb& c = platform::kRgbiColours[registers[k] & 15];
        ImGui::ColorButton(("##reg" + std::to_string(k)).c_str(), ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1),
                           ImGuiColorEditFlags_NoTooltip, ImVec2(22, 22));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("colour %d shows value %d", k, registers[k]);
    }
    ImGui::SetNextItemWidth(140);
    ImGui::InputText("##palettefile", palette_name, sizeof palette_name);
    ImGui::SameLine();
    ImGui::BeginDisabled(!ready);
    // The part after ## is not shown but makes the identifier differ from other buttons. Only
    // loading waits for the editor; saving stays enabled.
    if (ImGui::Button("Load##palette")) load_palette();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Save##palette")) save_palette();
}

void StudioPanel::Impl::draw_history(bool ready) {
    // Stored before the early return, so history_open is also set to false when the section is
    // closed.
    history_open = section("History", studio::kSectionHistory);
    if (!history_open) return;
    const auto& steps = history.steps();
    // `current` counts the steps before the present one: with 10 steps and current 6 there are 6
    // to undo and 3 to redo. The subtraction is unsigned, so it relies on the history holding at
    // least one step.
    ImGui::Text("%zu undo, %zu redo", history.current(), steps.size() - 1 - history.current());
    int shown = 0;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float step_w = kHistoryStep + 2 * kHistoryFrame + style.ItemSpacing.x;
    // The last column needs no gap after it, so one gap is added to the width before dividing.
    // With steps of 40, gaps of 8 and 232 available, 240 / 40 gives 6 columns; without it there
    // would be 5.
    const int columns =
        std::max(1, static_cast<int>((ImGui::GetContentRegionAvail().x + style.ItemSpacing.x) / step_w));
    // Runs from the newest step back; n is lowered in the test, so the body sees a valid index and
    // the unsigned count stops at zero. With 30 steps it shows 29 down to 6.
    for (std::size_t n = steps.size(); n-- > 0 && shown < kHistoryShown; ++shown) {
        if (shown % columns != 0) ImGui::SameLine();
        ImGui::PushID(static_cast<int>(n));
        bool current = n == history.current();
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.6f, 0.1f, 1));
        bool clicked =
            ImGui::ImageButton(sprite_texture("history:" + std::to_string(shown), steps[n]),
                               ImVec2(kHistoryStep, kHistoryStep), ImVec2(0, 0), ImVec2(1, 1), kHistoryFrame);
        if (current) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("step %zu", n);
        if (clicked && ready) go_to_step(n);
        ImGui::PopID();
    }
}

void StudioPanel::Impl::draw_help() {
    if (!section("Help", studio::kSectionHelp)) return;
    bool first = true, table = false;  // a table not shown (scrolled away) is not ended
    help::HelpPart part{};
    for (const help::HelpRow& row : help::help_rows()) {
        // `first` forces a heading for the first row even when its part equals the starting value
        // of `part`. Rows of one part must stand together, or its heading would be drawn again.
        if (first || row.part != part) {
            if (table) ImGui::EndTable();
            ImGui::TextUnformatted(help::help_part_title(row.part));
            table = ImGui::BeginTable(help::help_part_title(row.part), 2,
                                      ImGuiTableFlags_Borders | ImGuiTableFlags_SizingStretchProp);
            part = row.part;
            first = false;
        }
        if (!table) continue;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextWrapped("%s", help::help_plain(row.keys).c_str());
        ImGui::TableNextColumn();
        ImGui::TextWrapped("%s", help::help_plain(row.action).c_str());
    }
    if (table) ImGui::EndTable();
}

void StudioPanel::Impl::draw_question() {
    // The popup follows the text of `question`: setting that text is enough to open it, and the
    // check keeps it from being opened again on each frame.
    if (!question.empty() && !ImGui::IsPopupOpen("Question")) ImGui::OpenPopup("Question");
    // A long question wraps inside the panel instead of running off its edge.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(static_cast<float>(StudioPanel::kWidth), FLT_MAX));
    if (!ImGui::BeginPopupModal("Question", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(StudioPanel::kWidth - 2 * ImGui::GetStyle().WindowPadding.x);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    // The button stands before the key test because || skips its right side: the other way round,
    // pressing Enter would leave the button undrawn for that frame.
    bool yes = ImGui::Button("Yes (Enter)") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
    ImGui::SameLine();
    bool no = ImGui::Button("No (Esc)") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    if (yes || no) {
        // Both actions are taken out and the question cleared before either runs, so an action may
        // ask a new question without having it wiped here. The popup for it then opens on a later
        // frame.
        auto act = std::exchange(on_yes_do, {});
        auto declined = std::exchange(on_no_do, {});
        question.clear();
        ImGui::CloseCurrentPopup();
        if (yes && act) act();
        if (no && declined) declined();
        // The files of a drop that waited for the answer land now.
        land_drops();
    }
    ImGui::EndPopup();
}

}  // namespace host
