// The window module: the window is the machine's keyboard and mouse, through
// the desk, and it shows the display whenever the program waits for a key.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "host/desk/desk.h"
#include "host/desk/disk_files.h"
#include "host/desk/geometry.h"
#include "host/desk/pointer.h"
#include "host/desk/runner.h"
#include "host/desk/tool_keys.h"
#include "host/desk/tool_pointer.h"
#include "host/desk/tool_preview.h"
#include "host/desktop/disk.h"
#include "host/desktop/journal.h"
#include "host/desktop/session_picture.h"
#include "host/desktop/window_entry.h"
#include "host/display/display_changes.h"
#include "host/display/render.h"
#include "host/script/keyscript.h"
#include "host/script/script_actions.h"
#include "host/studio/flows.h"
#include "host/studio/picture_state.h"
#include "host/window/display_input.h"
#include "host/window/studio_panel.h"
#include "host/window/window_brush.h"
#include "host/window/window_keys.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_title.h"
#include "host/window/window_updates.h"
#include "host/window/window_view.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos/doswatch.h"
#include "platform/halt.h"
#include "platform/keyboard.h"
#include "platform/scancode.h"

namespace host {
namespace {

using platform::keyboard::Key;
using Clock = WindowTitle::Clock;

constexpr Key kExitCommand{0, platform::scan::kAltQ};

// What the user asks of the window itself, not of the program.
enum class Request { Screenshot, Close, FullScreen, IntegerScale };

enum class Mods { Any, None, Ctrl, CtrlShift, Alt };

bool mods_match(Mods want, Uint16 mod) {
    bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
    switch (want) {
        case Mods::Any: return true;
        case Mods::None: return !ctrl && !alt && !shift;
        case Mods::Ctrl: return ctrl && !alt && !shift;
        case Mods::CtrlShift: return ctrl && !alt && shift;
        case Mods::Alt: return alt && !ctrl;
    }
    return false;
}

template <class T>
struct KeyRow {
    SDL_Keycode key;
    Mods mods;
    T what;
};

template <class T, std::size_t N>
std::optional<T> look_up(const KeyRow<T> (&rows)[N], const SDL_KeyboardEvent& key) {
    for (const KeyRow<T>& k : rows)
        if (k.key == key.keysym.sym && mods_match(k.mods, key.keysym.mod)) return k.what;
    return std::nullopt;
}

// The keys the window keeps for itself; the PC never sees them.
constexpr KeyRow<Request> kHostKeys[] = {
    {SDLK_F12, Mods::Any, Request::Screenshot},    {SDLK_F11, Mods::None, Request::FullScreen},
    {SDLK_RETURN, Mods::Alt, Request::FullScreen}, {SDLK_KP_ENTER, Mods::Alt, Request::FullScreen},
    {SDLK_F11, Mods::Ctrl, Request::IntegerScale},
};

// The keys that are host actions of the desk (which types them as the PC's
// Ctrl-Z and Ctrl-Y where the program is not at its command loop).
constexpr KeyRow<desk::Action> kDeskKeys[] = {
    {SDLK_z, Mods::Ctrl, desk::Action::Undo},
    {SDLK_y, Mods::Ctrl, desk::Action::Redo},
    {SDLK_z, Mods::CtrlShift, desk::Action::Redo},
};

// The name the tools' table gives a key pressed with Ctrl: its letter, or an
// arrow's name; empty for other keys.
std::string tool_key_name(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    switch (key) {
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        default: return "";
    }
}

// A file the program used, as the title names it: within the disk folder by
// the name the program is given for it (sub\PIC.GRA), elsewhere by its path.
std::string file_name_for_title(const char* path) {
    std::string name = studio::disk_name_of(path);
    return name.empty() ? std::filesystem::path(path).lexically_normal().string() : name;
}

// The window is where the user's keys, clicks and requests come from: it
// hands them to the desk in the order they came, writing each to the journal
// as it goes, and shows the display whenever the program waits for a key.
class WindowInputs : public desk::InputSource {
public:
    WindowInputs(WindowView& view, WindowTitle& title, Journal& journal, StudioPanel& panel,
                 std::vector<desk::Input> start)
        : view_(view),
          title_(title),
          journal_(journal),
          panel_(panel),
          display_input_(view.sdl_window()),
          start_(std::move(start)) {
        platform::dos::set_file_watcher(&WindowInputs::file_used, this);
    }
    ~WindowInputs() override { platform::dos::set_file_watcher(nullptr, nullptr); }
    WindowInputs(const WindowInputs&) = delete;
    WindowInputs& operator=(const WindowInputs&) = delete;

    void say(const std::string& news) { title_.say(news, Clock::now()); }

    // A file action the desk carried out: the file of a drop is said with
    // the rest of its drop, any other at once.
    void file_acted(const desk::Input& action, const std::string& why) {
        std::string said = why.empty() ? desk::file_action_done(action) : why;
        if (action.action == desk::Action::DropFile && !drops_.empty() && drops_.front().awaited() > 0)
            return drops_.front().came(said, why.empty());
        say(said);
    }

    // A copy's cells, for the system clipboard.
    void copied(const std::string& text) {
        clipboard_ = text;
        SDL_SetClipboardText(text.c_str());
    }

    void more(desk::Desk& desk, bool wait) override {
        desk_ = &desk;
        // Back at the command loop: whatever a close asked has been answered.
        if (editor::AWAITINGCOMMAND) close_asked_ = false;
        // The panel acts only on a command loop with nothing else to do.
        const bool ready = studio::may_act(desk);
        if (ready) panel_.at_command_loop(desk);
        panel_.set_ready(ready);
        const unsigned before = added_;
        // What the command line asked to type goes first, as the user's own keys.
        for (const desk::Input& input : std::exchange(start_, {})) give(input.key);
        pump(false);
        while (wait && added_ == before) {
            show();
            take_panel_requests(ready && added_ == before);
            if (added_ != before) break;
            SDL_Event event;
            if (!next_event(event)) continue;
            handle(event);
            pump(true);
        }
    }

private:
    // Waits for an event, or until the title is due to change by itself.
    bool next_event(SDL_Event& event) {
        int ms = title_.ms_until_change(Clock::now());
        if (int frame = panel_.ms_until_frame(); frame >= 0 && (ms < 0 || frame < ms)) ms = frame;
        // What had come was read by the last poll; a wait that may sleep reads
        // the connection once more before it does, and need not read it twice.
        if (ms != 0) end_poll_cycle();
        if (ms >= 0) return SDL_WaitEventTimeout(&event, ms) != 0;
        if (SDL_WaitEvent(&event) == 0) throw platform::MachineOff{};
        return true;
    }

    // Marks the end of a poll of the window's events, as SDL's own poll does
    // when it has read them all: the next wait then reads the connection only
    // in the loop where it sleeps until something comes.
    static void end_poll_cycle() {
        SDL_Event end{};
        end.type = SDL_POLLSENTINEL;
        SDL_PushEvent(&end);
    }

    // Everything that is queued, then whatever a last key stroke still holds.
    // A press the panel took goes to ImGui in a frame of its own: until ImGui has
    // settled it, frames are drawn and no further event is read, so that
    // input faster than the frames still goes where it would have gone had
    // it come slowly (a key into the field just clicked, not the program).
    // `after_wait`: an event was just taken, and with it whatever else had
    // come; otherwise the X connection is read only when it holds something,
    // the poll that would have found nothing ending as that poll would.
    void pump(bool after_wait) {
        SDL_Event event;
        bool look = after_wait || display_input_.may_be_waiting();
        if (!look) SDL_FlushEvent(SDL_POLLSENTINEL);
        for (;;) {
            if (panel_.taking_input()) {
                show();
                look = true;
            } else if (look && SDL_PollEvent(&event) != 0) {
                handle(event);
            } else {
                break;
            }
        }
        give(translator_.flush());
    }

    // A request that reads or answers the program acts on it as it is after
    // everything given before it; the others act at once.
    void request(Request r) {
        give(translator_.flush());
        switch (r) {
            case Request::Screenshot: return then([this] { screenshot(); });
            case Request::Close: return then([this] { close_requested(); });
            case Request::FullScreen: return view_.toggle_fullscreen();
            case Request::IntegerScale: return view_.toggle_integer_scale();
        }
    }

    void handle(const SDL_Event& event) {
        if (tile_event(event)) return;
        if (panel_.handle(event, view_.display_width())) {
            // A file dropped while the panel is hidden may need a question
            // answered; without the panel it would wait unseen, and every
            // later drop behind it.
            if (panel_.asking() && !panel_.shown()) toggle_panel();
            return;
        }
        switch (event.type) {
            case SDL_KEYDOWN:
                if (StudioPanel::is_panel_key(event.key)) {
                    if (!event.key.repeat) toggle_panel();
                    return;
                }
                if (auto r = look_up(kHostKeys, event.key)) {
                    if (!event.key.repeat) request(*r);
                    return;
                }
                if (auto a = look_up(kDeskKeys, event.key)) {
                    give(translator_.flush());
                    act({*a, *a == desk::Action::Undo ? desk::kUndoKey : desk::kRedoKey});
                    return;
                }
                if (tool_key(event.key)) return;
                give(translator_.key_down(event.key.keysym.sym, event.key.keysym.mod));
                return;
            case SDL_TEXTINPUT: give(translator_.text(event.text.text)); return;
            case SDL_MOUSEBUTTONDOWN: return pressed(event.button);
            case SDL_MOUSEMOTION: return moved(event.motion.x, event.motion.y);
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) stroke_ended();
                return;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                    view_.invalidate();
                return;
            case SDL_QUIT: request(Request::Close); return;
            default: return;
        }
    }

    // A press of the main button on the panel's tiled preview, and the moves
    // and the release of the stroke it starts, are the pointer's, not
    // ImGui's: the stroke paints the grid cells the preview shows.
    bool tile_event(const SDL_Event& event) {
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT ||
                    !panel_.tile_at(event.button.x, event.button.y, view_.display_width()))
                    return false;
                pressed(event.button);
                return true;
            case SDL_MOUSEMOTION:
                if (!pointer_.on_tiles()) return false;
                moved(event.motion.x, event.motion.y);
                return true;
            case SDL_MOUSEBUTTONUP:
                if (!pointer_.on_tiles() || event.button.button != SDL_BUTTON_LEFT) return false;
                stroke_ended();
                return true;
            default: return false;
        }
    }

    // What the pointer is on: a grid cell, a swatch, a cell of the panel's
    // tiled preview, or nothing the mouse acts on (which includes all of the
    // text screen).
    desk::Place place_at(int x, int y) const {
        if (std::optional<desk::Place> tile = panel_.tile_at(x, y, view_.display_width())) return *tile;
        int px = 0, py = 0;
        if (picture_.width != platform::kGraphicsWidth || !view_.picture_pixel(x, y, px, py)) return {};
        return desk::place_at(px, py);
    }

    // The pointer's strokes, clicks and tools (pointer.h). The journal holds
    // a stroke once it is whole: a click, or the cells the pointer passed,
    // which a replay strokes through as one, or for a stroke that painted
    // just its cells (pixel-perfect, or on the tiled preview) those cells.
    void pressed(const SDL_MouseButtonEvent& button) {
        desk::Place place = place_at(button.x, button.y);
        if (button.button == SDL_BUTTON_RIGHT) return apply(pointer_.press_other(place));
        if (button.button != SDL_BUTTON_LEFT) return;
        give(translator_.flush());
        apply(pointer_.press(place, (SDL_GetModState() & KMOD_SHIFT) != 0));
    }

    void moved(int x, int y) { apply(pointer_.move(place_at(x, y))); }

    void stroke_ended() { apply(pointer_.release()); }

    void apply(const PointerStep& step) {
        for (const std::vector<desk::Cell>& stroke : step.strokes)
            record(stroke.size() == 1 ? action_text({desk::Action::Click, {}, stroke[0]}) : drag_path_text(stroke));
        for (const std::vector<desk::Cell>& stroke : step.paints)
            record(stroke.size() == 1 ? action_text({desk::Action::Click, {}, stroke[0]}) : paint_path_text(stroke));
        if (step.action) record(action_text(*step.action));
        for (const desk::Input& input : step.inputs) add(input);
    }

    // A first close at the command loop asks the exit question as Alt-Q
    // does, so the picture can still be saved. At any other question or
    // prompt the program cannot be asked, so the window asks in a dialog of
    // its own. A close while either is still open ends the program at once.
    void close_requested() {
        if (close_asked_) return end_now();
        if (editor::AWAITINGCOMMAND) {
            give(kExitCommand);
            close_asked_ = true;
            return;
        }
        if (view_.ask_to_end()) return end_now();
        close_asked_ = true;
    }

    void end_now() { give(platform::keyboard::kCtrlBreak); }

    void toggle_panel() {
        panel_.toggle();
        view_.set_panel_width(panel_.width());
    }

    // What the panel's clicks asked: keys, typed as one undo step and written
    // to the journal as keys, or undos and redos as the history's own.
    void take_panel_requests(bool ready) {
        std::vector<PanelRequest> requests = panel_.take_requests();
        // Shown at once: the window may wait for its next event longer than
        // the news lasts.
        if (std::string news = panel_.take_news(); !news.empty()) {
            say(news);
            show_title();
        }
        if (requests.empty()) return;
        if (!ready) return say("the editor is busy: the panel's action was not done");
        for (const PanelRequest& r : requests) {
            if (r.kind == PanelRequest::Kind::Keys) {
                std::vector<Key> keys;
                KeyScriptError error;
                if (!parse_script_keys(r.script, keys, error)) continue;
                give(translator_.flush());
                record(r.script);
                desk_->type_keys(keys);
                ++added_;
                continue;
            }
            if (r.kind == PanelRequest::Kind::Drop) {
                // Said as one once the desk has put the last of its files on the disk.
                give(translator_.flush());
                drops_.push_back(r.report);
                for (const desk::Input& file : r.files) act(file);
                then([this] {
                    say(drops_.front().text());
                    drops_.pop_front();
                });
                continue;
            }
            if (r.kind == PanelRequest::Kind::File || r.kind == PanelRequest::Kind::Action) {
                // Done by the desk in its turn, as a replay of the journal does it.
                give(translator_.flush());
                act(r.file);
                continue;
            }
            if (r.kind == PanelRequest::Kind::Tool) {
                // The pointer is on the panel: a replace takes the colour
                // under the program's cursor instead.
                std::optional<desk::Cell> at;
                if (r.tool == desk::Tool::Replace) at = desk::cursor_cell();
                use_tool(r.tool, at);
                continue;
            }
            for (int k = 0; k < r.count; ++k) {
                bool undo = r.kind == PanelRequest::Kind::Undo;
                act({undo ? desk::Action::Undo : desk::Action::Redo, undo ? desk::kUndoKey : desk::kRedoKey});
            }
        }
    }

    void give(const KeyTranslator::Keys& keys) {
        for (const Key& key : keys) give(key);
    }

    // Every key goes into the journal as it is given to the program.
    // Ctrl-Break acts at once, as the PC's BIOS emptied its buffer for it.
    void give(const Key& key) {
        record(key_script_text(key));
        close_asked_ = false;  // an answer to whatever was asked
        if (key.brk) {
            desk_->break_now();
            ++added_;
        } else {
            add({desk::Action::Key, key});
        }
    }

    // A host action that is whole when it is given.
    void act(const desk::Input& input) {
        record(action_text(input));
        add(input);
    }

    void add(const desk::Input& input) {
        desk_->add(input);
        ++added_;
    }

    void then(std::function<void()> request) {
        desk_->then(std::move(request));
        ++added_;
    }

    void record(const std::string& script) {
        journal_.record_script(script);
        if (std::string failure = journal_.take_failure(); !failure.empty()) say(failure);
    }

    // A tool's key: picking a tool is said in the title; the others are
    // actions, a paste taking the system clipboard's cells when it holds
    // some that did not come from this window.
    bool tool_key(const SDL_KeyboardEvent& key) {
        Uint16 mod = key.keysym.mod;
        if (!(mod & KMOD_CTRL) || (mod & KMOD_ALT)) return false;
        std::optional<desk::Tool> what = tool_key_for(tool_key_name(key.keysym.sym), (mod & KMOD_SHIFT) != 0);
        if (!what) return false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        desk::Place place = place_at(x, y);
        std::optional<desk::Cell> pointer;
        if (place.kind == desk::Place::Kind::Cell) pointer = place.cell;
        use_tool(*what, pointer);
        return true;
    }

    // A tool's key or its button in the panel; `pointer`: the cell the
    // pointer is on, if any.
    void use_tool(desk::Tool what, std::optional<desk::Cell> pointer) {
        give(translator_.flush());
        if ((what == desk::Tool::Paste || what == desk::Tool::PasteTransparent) && SDL_HasClipboardText()) {
            char* text = SDL_GetClipboardText();
            std::string held = text ? text : "";
            SDL_free(text);
            if (held != clipboard_ && desk::clip_from_text(held)) {
                clipboard_ = held;
                act(ToolPointer::clip_input(held));
            }
        }
        std::optional<desk::Input> input = pointer_.tools().key(
            what, pointer, pointer ? desk::cell_colour(*pointer) : 0, desk_->brush(), desk_->tools());
        if (input) act(*input);
        else say(pointer_.tools().modes_text(desk_->tools()));
        panel_.set_tool(pointer_.tools().tool());
    }

    // The preview is drawn on a copy of the picture, which is what the window
    // shows while there is one; the frame after it is the picture again.
    void show_title() { view_.set_title(title_.text(Clock::now()) + " \xE2\x80\x94 " + panel_.picture_label()); }

    void show() {
        show_title();
        Area changed = changes_.take();
        if (!changed.empty()) render_display_area(picture_, changed);
        // The game colours and the onion skin lie over the grid: the display
        // is drawn whole under them.
        std::string onion, game;
        bool onion_shown = panel_.onion_shown(onion);
        bool game_shown = panel_.game_colours_shown(game);
        onion += '\0' + game;
        // A mark that moves uncovers its old swatch, which the layers cover too.
        const int mark = brush_to_mark();
        const bool layered = onion_shown || game_shown;
        if (onion != onion_ || (layered && (!changed.empty() || mark != marked_))) view_.invalidate();
        onion_ = onion;
        bool drawn = present_display(changed);
        bool mark_covered = mark >= 0 && covers_brush_mark(view_.drawn(), mark);
        const bool mark_moved = unmark_swatch(mark);
        drawn = mark_moved || drawn;
        if (drawn && layered) {
            Rect r = view_.shown_rect();
            if (game_shown) panel_.draw_game_colours(view_.sdl_window(), r.x, r.y, r.w, r.h);
            if (onion_shown) panel_.draw_onion(view_.sdl_window(), r.x, r.y, r.w, r.h);
            mark_covered = true;
        }
        show_brush_mark(mark, mark_moved || mark_covered);
        panel_.draw(view_.sdl_window(), view_.display_width());
        send_window_updates(view_.sdl_window());
    }

    // The mark round the brush's swatch, while the panel is shown beside the
    // editing screen: drawn again whenever the display under it was drawn
    // over (the window keeps it otherwise), and taken away from the swatch
    // it was on when the brush changes.
    int brush_to_mark() const {
        const bool grid = picture_.width == platform::kGraphicsWidth && !editor::TEXTSCREEN;
        return panel_.shown() && grid ? desk_->brush() : -1;
    }

    // Draws the swatch the mark was on again when the mark moves; whether
    // anything was drawn.
    bool unmark_swatch(int want) {
        const bool grid = picture_.width == platform::kGraphicsWidth && !editor::TEXTSCREEN;
        if (marked_ == want) return false;
        if (marked_ >= 0 && grid) view_.present(picture_, brush_mark_area(marked_));
        return true;
    }

    // `covered`: the mark's pixels were drawn over, or it is new there.
    void show_brush_mark(int want, bool covered) {
        marked_ = want;
        if (want >= 0 && covered) draw_brush_mark(view_.sdl_window(), view_.shown_rect(), want);
    }

    // The display, with a tool's preview drawn over a copy of it while one is
    // under way; whether anything was drawn.
    bool present_display(const Area& changed) {
        ToolPreview preview = pointer_.preview(desk_->brush(), desk_->tools());
        if (preview.empty() && shown_preview_.empty()) return view_.present(picture_, changed);
        Area whole{0, 0, picture_.width, picture_.height};
        if (preview.empty()) {
            shown_preview_ = preview;
            return view_.present(picture_, whole);
        }
        if (preview == shown_preview_ && changed.empty()) return view_.present(with_preview_, changed);
        with_preview_ = picture_;
        draw_tool_preview(with_preview_, preview);
        shown_preview_ = preview;
        return view_.present(with_preview_, whole);
    }

    void screenshot() {
        std::string written, error;
        if (save_screenshot(written, error)) return say("F12: " + written);
        say("F12 failed: " + error);
        std::fprintf(stderr, "mosaiko: %s\n", error.c_str());
    }

    // The DOS layer closed a file the program saved or read.
    static void file_used(platform::dos::FileEvent event, const char* path, void* self) {
        auto* inputs = static_cast<WindowInputs*>(self);
        bool saved = event == platform::dos::FileEvent::Saved;
        if (saved && inputs->desk_ != nullptr) inputs->desk_->file_saved();
        inputs->panel_.file_closed(event, path);
        inputs->say((saved ? "saved " : "loaded ") + file_name_for_title(path));
    }

    WindowView& view_;
    WindowTitle& title_;
    Journal& journal_;
    StudioPanel& panel_;
    DisplayInput display_input_;
    desk::Desk* desk_ = nullptr;  // set when the desk first asks for inputs
    unsigned added_ = 0;          // inputs and requests handed to the desk so far
    KeyTranslator translator_;
    Image picture_;
    DisplayChanges changes_;
    Pointer pointer_;
    ToolPreview shown_preview_;  // what is drawn over the picture now
    Image with_preview_;         // the picture with it
    std::string clipboard_;      // what this window last put on the system clipboard
    std::string onion_;          // what the onion skin and the game colours last drew
    int marked_ = -1;            // the brush whose swatch is marked, -1 for none
    bool close_asked_ = false;
    std::vector<desk::Input> start_;  // keys to type before any of the user's
    // The words of the drops handed to the desk, the one it carries out first
    // at the front, each waiting for the desk's words for its files.
    std::deque<studio::DropReport> drops_;
};

}  // namespace
}  // namespace host

// The module's one entry, which the program looks up by name when it opens
// the module (see window_entry.h).
extern "C" __attribute__((visibility("default"))) int mosaiko_run_window(const host::WindowOptions* options,
                                                                         std::string* error) {
    host::WindowTitle title(host::disk_label());
    host::WindowView view;
    if (!view.open(title.text(host::WindowTitle::Clock::now()), options->integer_scale, *error)) return -1;
    host::Journal journal;
    std::string why;
    bool journaling = journal.start(host::journal_folder(), why);
    host::StudioPanel panel;
    panel.open(view.sdl_window());
    view.set_panel_width(panel.width());
    host::WindowInputs inputs(view, title, journal, panel, options->start);
    if (!journaling) inputs.say("no journal: " + why);
    host::desk::DeskOptions desk_options;
    desk_options.notice = [&inputs](const char* notice) { inputs.say(notice); };
    desk_options.file_acted = [&inputs](const host::desk::Input& action, const std::string& why) {
        inputs.file_acted(action, why);
    };
    // The picture as a save would write it now, kept whenever a command changed it.
    host::SessionPicture kept{}, now{};
    bool have_kept = false;
    if (journaling)
        desk_options.at_command = [&] {
            if (!host::capture_session_picture(now) || (have_kept && now == kept)) return;
            kept = now;
            have_kept = true;
            journal.keep_picture(kept);
            if (std::string failure = journal.take_failure(); !failure.empty()) inputs.say(failure);
        };
    desk_options.copied = [&inputs](const std::string& text) { inputs.copied(text); };
    return host::run_on_desk(inputs, options->with_driver, desk_options);
}
