// The studio panel: Dear ImGui's widgets rendered by its SDL_Renderer backend
// on SDL's software renderer into a surface, copied into the window's strip
// beside the display. Input reaches ImGui from the window's own events, in
// the strip's coordinates, so that nothing polls and an idle panel costs
// nothing.
#include "host/window/studio_panel.h"

#include <fcntl.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <utility>

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "host/convert/formats.h"
#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "host/convert/picture.h"
#include "host/desk/geometry.h"
#include "host/desk/mouse.h"
#include "host/help/help.h"
#include "host/studio/actions.h"
#include "host/studio/exports.h"
#include "host/studio/file_ops.h"
#include "host/studio/flows.h"
#include "host/studio/history_strip.h"
#include "host/studio/picture_state.h"
#include "host/studio/previews.h"
#include "host/studio/settings.h"
#include "host/studio/shelf.h"
#include "host/studio/tool_buttons.h"
#include "platform/console.h"
#include "platform/display.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using studio::Sprite;

constexpr int kThumb = 48;            // a shelf thumbnail's side, in pixels
constexpr int kHistoryShown = 24;     // the newest steps in the strip
constexpr int kFramesAfterInput = 3;  // ImGui settles hover and clicks over a few frames
constexpr std::size_t kNameBuffer = 64;

// Files in the disk folder came, went or changed: wakes the window's wait.
Uint32 g_folder_event = 0;

// Watches the disk folder on a thread of its own, which only pushes an
// event; the shelf is read on the window's thread, between key reads.
class FolderWatch {
public:
    ~FolderWatch() { stop(); }
    void start(const char* folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) return;
        if (::inotify_add_watch(fd_, folder,
                                IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                    IN_DELETE_SELF) < 0 ||
            ::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        if (thread_.joinable()) {
            char c = 0;
            [[maybe_unused]] ssize_t n = ::write(stop_pipe_[1], &c, 1);
            thread_.join();
        }
        for (int* fd : {&fd_, &stop_pipe_[0], &stop_pipe_[1]})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

private:
    void run() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents != 0) return;
            bool any = false;
            while (::read(fd_, buffer, sizeof buffer) > 0) any = true;
            if (!any) continue;
            SDL_Event e{};
            e.type = g_folder_event;
            SDL_PushEvent(&e);
        }
    }
    int fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
};

// A texture of a picture in the PC's colours, updated when the picture or
// the palette changes.
struct PictureTexture {
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> pixels;
    platform::PaletteRegisters palette{};
    int w = 0, h = 0;
};

uint32_t argb(const platform::Rgb& c) { return 0xFF000000u | c.r << 16 | c.g << 8 | c.b; }

}  // namespace

struct StudioPanel::Impl {
    studio::PanelSettings settings = studio::load_settings(studio::settings_file());
    float fps_float = static_cast<float>(settings.fps);
    studio::Shelf shelf;
    studio::PictureState state;
    studio::HistoryStrip history;
    Sprite picture{};  // the picture as the command loop last showed it
    desk::Cell cursor{1, 1};
    platform::PaletteRegisters registers = platform::default_palette();

    FolderWatch watch;
    bool shelf_stale = true;

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
    std::map<std::string, PictureTexture> textures;

    int frames_owed = kFramesAfterInput;
    // The strip as last sent to the window, so that a frame sends only the rows that changed.
    std::vector<uint8_t> sent;
    SDL_Surface* sent_to = nullptr;
    int sent_w = 0, sent_h = 0, sent_x = -1;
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
    // Presses and releases, one a frame: ImGui sees a click only when a
    // frame falls between the two, and a quick click brings both at once.
    struct Transition {
        bool key;  // a key of io.KeysDown, else a mouse button
        int index;
        bool down;
    };
    std::deque<Transition> buttons;
    // The keys whose press the panel took: their release is the panel's too,
    // even when the field or question that took the press has gone since, or
    // ImGui would hold them down and repeat them into the next one.
    std::bitset<SDL_NUM_SCANCODES> keys_held;

    // What waits for the user's yes in a modal question.
    std::string question;
    std::vector<PanelRequest> on_yes;
    std::function<void()> on_yes_do;
    std::string on_no_say;

    char save_name[kNameBuffer] = "";
    int save_format = 0;  // kSaveFormats
    char file_name[kNameBuffer] = "";
    std::string file_of;  // the shelf item the file popup is for
    char palette_name[kNameBuffer] = {};
    int export_scale = studio::kDefaultExportScale;
    int export_transparent = -1;
    ToolKey tool = ToolKey::Pencil;
    desk::Mirror mirror = desk::Mirror::Off;
    std::vector<std::string> ticked;  // a sequence the user picked; empty: the current picture's run

    Impl() { std::snprintf(palette_name, sizeof palette_name, "%s", studio::kDefaultPaletteName); }
    ~Impl() {
        watch.stop();
        for (auto& [key, t] : textures)
            if (t.texture) SDL_DestroyTexture(t.texture);
        if (context) {
            ImGui::SetCurrentContext(context);
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui::DestroyContext(context);
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    bool ensure_surface(SDL_Surface* screen) {
        int h = screen->h;
        if (surface && surface->h == h && surface->format->format == screen->format->format) return true;
        for (auto& [key, t] : textures)
            if (t.texture) SDL_DestroyTexture(t.texture);
        textures.clear();
        if (context) {
            ImGui::SetCurrentContext(context);
            ImGui_ImplSDLRenderer_Shutdown();
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, h, 32, screen->format->format);
        if (!surface) return false;
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) return false;
        if (!context) {
            context = ImGui::CreateContext();
            ImGui::SetCurrentContext(context);
            ImGuiIO& io = ImGui::GetIO();
            io.IniFilename = nullptr;
            io.LogFilename = nullptr;
            // The keys a text field and the panel's questions use, by the scan codes the events carry.
            static constexpr std::pair<ImGuiKey, SDL_Scancode> kKeys[] = {
                {ImGuiKey_Tab, SDL_SCANCODE_TAB},
                {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
                {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
                {ImGuiKey_Home, SDL_SCANCODE_HOME},
                {ImGuiKey_End, SDL_SCANCODE_END},
                {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
                {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
                {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
            };
            for (auto [key, scan] : kKeys) io.KeyMap[key] = scan;
            ImGui::StyleColorsDark();
            // Drawn on the CPU: the window's background is the surface's own
            // fill, a plain clear, not a blended pair of triangles the size
            // of the strip; edges go without anti-aliasing.
            ImGuiStyle& style = ImGui::GetStyle();
            style.Colors[ImGuiCol_WindowBg].w = 0;
            style.AntiAliasedLines = false;
            style.AntiAliasedLinesUseTex = false;
            style.AntiAliasedFill = false;
        }
        ImGui::SetCurrentContext(context);
        ImGui_ImplSDLRenderer_Init(renderer);
        dirty = true;
        return true;
    }

    ImTextureID texture_of(const std::string& key, const std::vector<uint8_t>& pixels, int w, int h) {
        PictureTexture& t = textures[key];
        if (t.texture && t.w == w && t.h == h && t.pixels == pixels && t.palette == registers)
            return static_cast<ImTextureID>(t.texture);
        if (!t.texture || t.w != w || t.h != h) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            t.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!t.texture) return nullptr;
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
            t.w = w;
            t.h = h;
        }
        std::vector<uint32_t> argb_pixels(pixels.size());
        for (std::size_t k = 0; k < pixels.size(); ++k)
            argb_pixels[k] = argb(platform::kRgbiColours[registers[pixels[k] & 15] & 15]);
        SDL_UpdateTexture(t.texture, nullptr, argb_pixels.data(), w * 4);
        t.pixels = pixels;
        t.palette = registers;
        return static_cast<ImTextureID>(t.texture);
    }

    ImTextureID sprite_texture(const std::string& key, const Sprite& s) {
        return texture_of(key, {s.pixels.begin(), s.pixels.end()}, convert::kSpriteSide, convert::kSpriteSide);
    }

    void say(const std::string& text) { news = text; }

    void keys(const std::string& script) {
        if (!script.empty()) requests.push_back({PanelRequest::Kind::Keys, script, 0});
    }

    // A plan: refused, asked about, or typed.
    void carry_out(const studio::Plan& plan, const std::function<void()>& also = {}) {
        if (plan.refusal) return say(plan.refusal->text);
        auto go = [this, plan, also] {
            keys(plan.keys);
            if (also) also();
            if (!plan.note.empty()) say(plan.note);
        };
        if (plan.question.empty()) return go();
        ask(plan.question, go);
    }

    // `no`: said when the user answers no.
    void ask(const std::string& q, std::function<void()> yes, std::string no = {}) {
        question = q;
        on_yes_do = std::move(yes);
        on_no_say = std::move(no);
    }

    bool exists(const std::string& name) { return !studio::name_on_disk(".", name).empty(); }

    // A file action, checked: handed to the window to journal and do, or refused.
    void file_action(const studio::Outcome& why, const desk::Input& action) {
        if (why) return say(why->text);
        PanelRequest r;
        r.kind = PanelRequest::Kind::File;
        r.file = action;
        requests.push_back(r);
    }

    // A shelf file action as the studio's core plans it: refused, asked
    // about, or handed to the window, and said once it is handed over.
    void file_op(studio::FileOp op, const std::string& name, const std::string& to) {
        studio::FilePlan plan = studio::file_plan(op, ".", name, to, state);
        if (plan.refusal) return say(plan.refusal->text);
        auto go = [this, op, name, to] {
            // Checked again: the disk may have changed while the question was open.
            studio::FilePlan now = studio::file_plan(op, ".", name, to, state);
            file_action(now.refusal, now.action);
            if (!now.refusal) say(now.done);
        };
        if (plan.question.empty()) return go();
        ask(plan.question, go);
    }

    // A file dropped on the window, copied into the disk folder under a name
    // the program can be given, asking first when the disk has that name in
    // any case.
    void drop(const std::string& path) {
        desk::Input action;
        if (studio::Outcome why = studio::drop_action(".", path, true, action)) return say(why->text);
        studio::Arrival arrival = studio::arrival_of(".", fs::path(path).filename().string());
        auto take = [this, action, done = arrival.done] {
            file_action({}, action);
            say(done);
        };
        if (arrival.question.empty()) return take();
        ask(arrival.question, take, arrival.declined);
    }

    // Writes an export's files into the disk folder, under the disk's own
    // spelling of each name, once the user has said yes to replacing any
    // that are there.
    void write_export(const studio::ExportPlan& plan) {
        if (plan.refusal) return say(plan.refusal->text);
        studio::ExportFiles files = studio::export_files(".", plan.names);
        auto write = [this, files, plan] {
            studio::Outcome failure = studio::write_exports(".", files, plan.contents, !files.question.empty());
            say(failure ? failure->text : plan.said);
        };
        if (files.question.empty()) write();
        else ask(files.question, write);
    }

    void refresh_shelf() {
        if (shelf.refresh(".", studio::kShelfFrameBudget)) dirty = true;
        shelf_stale = shelf.pending();  // the files left unread are read in the next frames
    }

    std::vector<std::string> sequence() {
        if (!ticked.empty()) return ticked;
        return studio::sequence_of(shelf, state.name());
    }

    bool history_open = false;
    // What a whole frame shows besides the live picture's images.
    std::string layout_key() const {
        std::string key = state.label();
        key.append(registers.begin(), registers.end());
        if (history_open) key += std::to_string(history.current()) + "/" + std::to_string(history.steps().size());
        for (const auto& item : shelf.items()) key += "|" + item.name;
        return key;
    }
    // The last item drawn was an image of the picture, inset by `padding`.
    void live_image(const std::string& key, std::function<ImTextureID()> texture, ImVec2 size, int padding) {
        ImVec2 at = ImGui::GetItemRectMin();
        live.push_back({key,
                        {static_cast<int>(at.x) + padding, static_cast<int>(at.y) + padding, static_cast<int>(size.x),
                         static_cast<int>(size.y)},
                        std::move(texture)});
    }

    // A section's header, open as the settings last had it.
    bool section(const char* title, unsigned bit) {
        ImGui::SetNextItemOpen((settings.sections & bit) != 0, ImGuiCond_Once);
        bool open = ImGui::CollapsingHeader(title);
        settings.sections = open ? settings.sections | bit : settings.sections & ~bit;
        return open;
    }

    void draw_widgets(bool ready);
    void draw_picture_header(bool ready);
    void draw_tools(bool ready);
    void draw_shelf(bool ready);
    void draw_previews();
    void draw_export();
    void draw_palette(bool ready);
    void draw_history(bool ready);
    void draw_help();
    void draw_question();
};

namespace {

// Sends the window only the band of the strip's rows that differ from what
// it was last sent: the X server gets the preview that changed, not the panel.
void send_strip(StudioPanel::Impl& p, SDL_Window* window, SDL_Surface* screen, int display_w) {
    const auto* pixels = static_cast<const uint8_t*>(p.surface->pixels);
    const std::size_t pitch = static_cast<std::size_t>(p.surface->pitch);
    const std::size_t bytes = pitch * p.surface->h;
    int first = 0, last = p.surface->h - 1;
    bool whole = p.sent.size() != bytes || p.sent_to != screen || p.sent_w != screen->w || p.sent_h != screen->h ||
                 p.sent_x != display_w;
    if (!whole) {
        auto same = [&](int y) { return std::memcmp(pixels + y * pitch, p.sent.data() + y * pitch, pitch) == 0; };
        while (first <= last && same(first)) ++first;
        while (last >= first && same(last)) --last;
    }
    if (first <= last) {
        SDL_Rect src{0, first, StudioPanel::kWidth, last - first + 1};
        SDL_Rect dst{display_w, first, StudioPanel::kWidth, last - first + 1};
        SDL_BlitSurface(p.surface, &src, screen, &dst);
        SDL_UpdateWindowSurfaceRects(window, &dst, 1);
        if (whole) p.sent.assign(pixels, pixels + bytes);
        else std::memcpy(p.sent.data() + first * pitch, pixels + first * pitch, (last - first + 1) * pitch);
    }
    p.sent_to = screen;
    p.sent_w = screen->w;
    p.sent_h = screen->h;
    p.sent_x = display_w;
}

}  // namespace

StudioPanel::StudioPanel() : impl_(std::make_unique<Impl>()) {}
StudioPanel::~StudioPanel() { studio::save_settings(studio::settings_file(), impl_->settings); }

void StudioPanel::open(SDL_Window*) {
    if (g_folder_event == 0) g_folder_event = SDL_RegisterEvents(1);
    impl_->watch.start(".");
}

bool StudioPanel::shown() const { return impl_->settings.shown; }

void StudioPanel::toggle() {
    impl_->settings.shown = !impl_->settings.shown;
    impl_->dirty = true;
    studio::save_settings(studio::settings_file(), impl_->settings);
}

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
    if (event.type == SDL_DROPFILE) {
        std::string path = event.drop.file;
        SDL_free(event.drop.file);
        if (convert::format_of_path(path) == studio::Format::Png) {
            std::string name = fs::path(path).filename().string();
            if (!ready_) p.say(studio::paint_busy(name));
            else p.carry_out(studio::paint_plan(name, studio::read_picture_file(path), p.picture, p.cursor));
        } else {
            p.drop(path);
        }
        p.frames_owed = kFramesAfterInput;
        return true;
    }
    if (!shown() || !p.context) return false;
    ImGui::SetCurrentContext(p.context);
    ImGuiIO& io = ImGui::GetIO();
    auto inside = [&](int x) { return x >= display_w; };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(event.motion.x - display_w), static_cast<float>(event.motion.y));
            p.frames_owed = kFramesAfterInput;
            return inside(event.motion.x) && !(event.motion.state & SDL_BUTTON_LMASK && !io.WantCaptureMouse);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.type == SDL_MOUSEBUTTONDOWN && !inside(event.button.x)) {
                // A click on the display leaves any text field of the panel.
                ImGui::ClearActiveID();
                return false;
            }
            io.MousePos = ImVec2(static_cast<float>(event.button.x - display_w), static_cast<float>(event.button.y));
            int b = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            p.buttons.push_back({false, b, event.type == SDL_MOUSEBUTTONDOWN});
            p.frames_owed = kFramesAfterInput;
            return inside(event.button.x);
        }
        case SDL_MOUSEWHEEL:
            io.MouseWheel += static_cast<float>(event.wheel.y);
            p.frames_owed = kFramesAfterInput;
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int scan = event.key.keysym.scancode;
            const bool down = event.type == SDL_KEYDOWN;
            const bool held = scan >= 0 && scan < SDL_NUM_SCANCODES && p.keys_held[scan];
            if (!io.WantTextInput && p.question.empty() && !(held && !down)) return false;
            if (scan >= 0 && scan < SDL_NUM_SCANCODES) {
                p.buttons.push_back({true, scan, down});
                p.keys_held[scan] = down;
            }
            io.KeyShift = event.key.keysym.mod & KMOD_SHIFT;
            io.KeyCtrl = event.key.keysym.mod & KMOD_CTRL;
            io.KeyAlt = event.key.keysym.mod & KMOD_ALT;
            p.frames_owed = kFramesAfterInput;
            return true;
        }
        case SDL_TEXTINPUT:
            if (!io.WantTextInput) return false;
            io.AddInputCharactersUTF8(event.text.text);
            p.frames_owed = kFramesAfterInput;
            return true;
        case SDL_WINDOWEVENT:
            p.dirty = true;
            p.sent.clear();  // the window's pixels may be gone: all of the strip goes again
            return false;
        default: return false;
    }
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
    p.history.observe(desk.history().undo_steps(), desk.history().redo_steps(), now);
    desk::Cell cursor = desk::cursor_cell();
    if (before != p.state.label() || p.registers != platform::display().palette) p.dirty = true;
    else if (now.pixels != p.picture.pixels) p.picture_changed = true;
    if (desk.tools().mirror != p.mirror) p.dirty = true;
    p.mirror = desk.tools().mirror;
    p.picture = now;
    p.cursor = cursor;
    p.registers = platform::display().palette;
}

bool StudioPanel::onion_shown(std::string& key) const {
    const Impl& p = *impl_;
    key.clear();
    if (!p.settings.onion || editor::TEXTSCREEN || platform::display().mode != platform::VideoMode::Graphics320x200)
        return false;
    studio::Onion onion = studio::onion_of(p.shelf, const_cast<Impl&>(p).sequence(), p.state.name());
    if (!onion.shown) return false;
    key.assign(onion.before.pixels.begin(), onion.before.pixels.end());
    key.append(onion.after.pixels.begin(), onion.after.pixels.end());
    key.append(p.registers.begin(), p.registers.end());
    return true;
}

// The frame before on the left of each cell, the frame after on the right,
// each a third opaque over what the display shows there.
void StudioPanel::draw_onion(SDL_Window* window, int x, int y, int w, int h) {
    Impl& p = *impl_;
    studio::Onion onion = studio::onion_of(p.shelf, p.sequence(), p.state.name());
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!onion.shown || screen == nullptr || w <= 0 || h <= 0) return;
    // The two frames side by side, a pixel a cell.
    constexpr int side = convert::kSpriteSide;
    SDL_Surface* frames = SDL_CreateRGBSurfaceWithFormat(0, 2 * side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (frames == nullptr) return;
    auto* px = static_cast<uint32_t*>(frames->pixels);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            px[j * frames->pitch / 4 + i] = argb(platform::kRgbiColours[p.registers[onion.before.at(i, j)] & 15]);
            px[j * frames->pitch / 4 + side + i] = argb(platform::kRgbiColours[p.registers[onion.after.at(i, j)] & 15]);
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
    SDL_UpdateWindowSurfaceRects(window, &grid, 1);
}

void StudioPanel::set_tool(ToolKey tool) {
    if (impl_->tool != tool) impl_->dirty = true;
    impl_->tool = tool;
}

std::vector<PanelRequest> StudioPanel::take_requests() { return std::exchange(impl_->requests, {}); }
std::string StudioPanel::picture_label() const { return impl_->state.label(); }
std::string StudioPanel::take_news() { return std::exchange(impl_->news, {}); }

int StudioPanel::ms_until_frame() const {
    const Impl& p = *impl_;
    if (p.shelf_stale) return 0;
    if (!shown()) return -1;
    if (p.frames_owed > 0 || p.dirty || p.picture_changed || !p.buttons.empty()) return 0;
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
    if (!p.dirty && !p.picture_changed && p.frames_owed <= 0 && !animating && p.buttons.empty()) return;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen || !p.ensure_surface(screen)) return;
    ImGui::SetCurrentContext(p.context);
    if (!p.dirty && p.frames_owed <= 0 && p.buttons.empty() && !animating && p.picture_changed &&
        p.layout_key() == p.layout) {
        // Only the picture changed: its images are drawn anew where they are.
        for (Impl::LiveImage& image : p.live)
            if (ImTextureID t = image.texture())
                SDL_RenderCopy(p.renderer, static_cast<SDL_Texture*>(t), nullptr, &image.rect);
        SDL_RenderFlush(p.renderer);
        send_strip(p, window, screen, display_w);
        p.picture_changed = false;
        return;
    }
    p.live.clear();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(kWidth), static_cast<float>(screen->h));
    auto now = Clock::now();
    io.DeltaTime = std::max(0.001f, std::chrono::duration<float>(now - p.last_frame).count());
    p.last_frame = now;
    if (!p.buttons.empty()) {
        const Impl::Transition& t = p.buttons.front();
        (t.key ? io.KeysDown[t.index] : io.MouseDown[t.index]) = t.down;
        p.buttons.pop_front();
        p.frames_owed = std::max(p.frames_owed, kFramesAfterInput);
    }
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    p.draw_widgets(ready_);
    ImGui::Render();
    SDL_SetRenderDrawColor(p.renderer, 24, 24, 28, 255);
    SDL_RenderClear(p.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderFlush(p.renderer);
    send_strip(p, window, screen, display_w);
    io.MouseWheel = 0;
    if (p.frames_owed > 0) --p.frames_owed;
    p.dirty = false;
    p.picture_changed = false;
    p.layout = p.layout_key();
}

void StudioPanel::Impl::draw_widgets(bool ready) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Studio", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    draw_picture_header(ready);
    draw_tools(ready);
    draw_shelf(ready);
    draw_previews();
    draw_export();
    draw_palette(ready);
    draw_history(ready);
    draw_help();
    draw_question();
    ImGui::End();
}

void StudioPanel::Impl::draw_picture_header(bool ready) {
    ImGui::Text("%s", state.label().c_str());
    if (!ready) ImGui::TextDisabled("(the editor is at a prompt: the panel waits)");
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button("New")) carry_out(studio::new_plan(state), [this] { state.forget_name(); });
    ImGui::SameLine();
    if (ImGui::Button("Save")) carry_out(studio::save_plan(state, studio::typed_name_exists(state.name())));
    ImGui::SameLine();
    static const char* const kSaveFormats[] = {".GRA", ".GFX", ".ASC"};
    static const studio::Format kFormats[] = {studio::Format::Gra, studio::Format::Gfx, studio::Format::Asc};
    ImGui::SetNextItemWidth(80);
    ImGui::InputText("##saveas", save_name, sizeof save_name);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(54);
    ImGui::Combo("##format", &save_format, kSaveFormats, 3);
    ImGui::SameLine();
    studio::NameCheck check = studio::check_save_name(save_name, kFormats[save_format]);
    if (ImGui::Button("Save as")) {
        std::string typed = save_name;
        carry_out(studio::save_as_plan(typed, kFormats[save_format], studio::typed_name_exists(check.used)));
    }
    ImGui::EndDisabled();
    if (save_name[0] != '\0') {
        if (check.problem.empty()) ImGui::TextDisabled("saved as %s", check.used.c_str());
        else ImGui::TextColored(ImVec4(1, 0.6f, 0.3f, 1), "%s", check.problem.c_str());
    }
}

// The tools' buttons, each handed to the window to do as its key does.
void StudioPanel::Impl::draw_tools(bool ready) {
    if (!section("Tools", studio::kSectionTools)) return;
    ImGui::BeginDisabled(!ready);
    const float right = ImGui::GetWindowContentRegionMax().x;
    for (const studio::ToolButtonRow& row : studio::tool_button_rows()) {
        bool first = true;
        for (ToolKey what : row.keys) {
            std::string label = studio::tool_button_label(what, mirror);
            float w = ImGui::CalcTextSize(label.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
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
    int columns = std::max(1, static_cast<int>(avail / (kThumb + 24)));
    int k = 0;
    for (const studio::ShelfItem& item : shelf.items()) {
        ImGui::PushID(item.name.c_str());
        if (k % columns != 0) ImGui::SameLine();
        ImGui::BeginGroup();
        bool clicked = false;
        if (item.reading.readable) {
            ImTextureID t = sprite_texture("shelf:" + item.name, item.reading.sprite);
            bool current = item.name == state.name();
            if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.6f, 0.1f, 1));
            clicked = ImGui::ImageButton(t, ImVec2(kThumb, kThumb), ImVec2(0, 0), ImVec2(1, 1), 2);
            if (current) ImGui::PopStyleColor();
        } else {
            clicked = ImGui::Button("?", ImVec2(kThumb + 4, kThumb + 4));
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "%s", item.reading.readable ? item.name.c_str() : (item.name + ": " + item.reading.why).c_str());
        if (clicked && ready) carry_out(studio::load_plan(item, state, picture, cursor));
        else if (clicked) say(studio::kBusy);
        if (ImGui::BeginPopupContextItem("file")) {
            bool in_run = std::find(ticked.begin(), ticked.end(), item.name) != ticked.end();
            if (ImGui::MenuItem("In the animation", nullptr, in_run)) {
                if (in_run) std::erase(ticked, item.name);
                else ticked.push_back(item.name);
            }
            ImGui::InputText("##newname", file_name, sizeof file_name);
            std::string to = file_name;
            if (ImGui::MenuItem("Duplicate as the name above")) file_op(studio::FileOp::Duplicate, item.name, to);
            if (ImGui::MenuItem("Rename to the name above")) file_op(studio::FileOp::Rename, item.name, to);
            if (ImGui::MenuItem("Delete")) file_op(studio::FileOp::Delete, item.name, to);
            ImGui::EndPopup();
        }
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
    float side = static_cast<float>(t.width * settings.tile_scale) / 2;
    ImGui::Image(texture_of("tiled", t.pixels, t.width, t.height), ImVec2(side, side));
    live_image(
        "tiled",
        [this] {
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
    settings.fps = fps_float;
    if (frames.empty()) frames.push_back(picture);
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    int k = settings.animate ? studio::frame_at(seconds, settings.fps, static_cast<int>(frames.size())) : 0;
    ImGui::Image(sprite_texture("animation", frames[k]), ImVec2(64, 64));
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
    ImGui::SetNextItemWidth(120);
    ImGui::SliderInt("transparent (-1 none)", &export_transparent, -1, 15);
    std::string name = studio::export_name(state.name());
    if (ImGui::Button(("PNG into the disk: " + name).c_str()))
        write_export(studio::png_export(picture, state.name(), export_scale, export_transparent));
    // The shelf's sequence at the animation's speed, each file written whole,
    // the map naming the sheet as it is written.
    studio::SequenceExport how{export_scale, export_transparent, settings.fps};
    std::vector<std::string> run = sequence();
    if (ImGui::Button("Sprite sheet of the animation")) {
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
    for (int k = 0; k < platform::kColourCount; ++k) {
        if (k % 8 != 0) ImGui::SameLine();
        const platform::Rgb& c = platform::kRgbiColours[registers[k] & 15];
        ImGui::ColorButton(("##reg" + std::to_string(k)).c_str(), ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1),
                           ImGuiColorEditFlags_NoTooltip, ImVec2(22, 22));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("colour %d shows value %d", k, registers[k]);
    }
    ImGui::SetNextItemWidth(140);
    ImGui::InputText("##palettefile", palette_name, sizeof palette_name);
    ImGui::SameLine();
    ImGui::BeginDisabled(!ready);
    if (ImGui::Button("Load##palette")) {
        std::vector<uint8_t> bytes;
        std::string why;
        bool read = convert::read_whole(palette_name, convert::kMostPaletteBytes, bytes, why);
        studio::PaletteLoad plan = studio::palette_load(palette_name, bytes, registers);
        if (plan.refusal && (read || plan.refusal->kind == studio::Problem::WrongKind)) say(plan.refusal->text);
        else if (!read) say(std::string(palette_name) + ": " + why);
        else {
            keys(plan.keys);
            say(plan.said);
        }
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Save##palette")) {
        studio::PaletteSave plan = studio::palette_save(palette_name, registers);
        if (plan.refusal) return say(plan.refusal->text);
        std::string name = palette_name;
        auto write = [this, name, plan](bool replace) {
            studio::Outcome failure = studio::write_new_file(".", name, plan.bytes, replace);
            say(failure ? failure->text : plan.said);
        };
        if (exists(name)) ask("Replace " + name + " on the disk?", [write] { write(true); });
        else write(false);
    }
}

void StudioPanel::Impl::draw_history(bool ready) {
    history_open = section("History", studio::kSectionHistory);
    if (!history_open) return;
    const auto& steps = history.steps();
    ImGui::Text("%zu undo, %zu redo", history.current(), steps.size() - 1 - history.current());
    int shown = 0;
    for (std::size_t n = steps.size(); n-- > 0 && shown < kHistoryShown; ++shown) {
        if (shown % 8 != 0) ImGui::SameLine();
        ImGui::PushID(static_cast<int>(n));
        bool current = n == history.current();
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.6f, 0.1f, 1));
        bool clicked = ImGui::ImageButton(sprite_texture("history:" + std::to_string(shown), steps[n]), ImVec2(28, 28),
                                          ImVec2(0, 0), ImVec2(1, 1), 2);
        if (current) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("step %zu", n);
        if (clicked && ready) {
            long moves = history.moves_to(n);
            if (moves < 0) requests.push_back({PanelRequest::Kind::Undo, {}, static_cast<int>(-moves)});
            if (moves > 0) requests.push_back({PanelRequest::Kind::Redo, {}, static_cast<int>(moves)});
        }
        ImGui::PopID();
    }
}

void StudioPanel::Impl::draw_help() {
    if (!section("Help", studio::kSectionHelp)) return;
    bool first = true, table = false;  // a table not shown (scrolled away) is not ended
    help::HelpPart part{};
    for (const help::HelpRow& row : help::help_rows()) {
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
    if (!question.empty() && !ImGui::IsPopupOpen("Question")) ImGui::OpenPopup("Question");
    // A long question wraps inside the panel instead of running off its edge.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(static_cast<float>(StudioPanel::kWidth), FLT_MAX));
    if (!ImGui::BeginPopupModal("Question", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(StudioPanel::kWidth - 2 * ImGui::GetStyle().WindowPadding.x);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    bool yes = ImGui::Button("Yes (Enter)") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
    ImGui::SameLine();
    bool no = ImGui::Button("No (Esc)") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    if (yes || no) {
        auto act = std::exchange(on_yes_do, {});
        std::string declined = std::exchange(on_no_say, {});
        question.clear();
        ImGui::CloseCurrentPopup();
        if (yes && act) act();
        if (no && !declined.empty()) say(declined);
    }
    ImGui::EndPopup();
}

}  // namespace host
