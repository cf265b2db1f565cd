// The window module: the window is the machine's keyboard, and it shows the
// display whenever the program waits for a key.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "editor/command/mosaiko1.h"
#include "host/disk.h"
#include "host/display_changes.h"
#include "host/journal.h"
#include "host/render.h"
#include "host/runner.h"
#include "host/window_entry.h"
#include "host/window/window_keys.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_title.h"
#include "host/window/window_view.h"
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
constexpr Key kCtrlBreak{0, 0, true};

// What the user asks of the window itself, not of the program.
enum class Request { Screenshot, Close, FullScreen, IntegerScale };

// The keys the window keeps for itself; the PC never sees them.
enum class Mods { Any, None, Ctrl, Alt };
struct HostKey {
    SDL_Keycode key;
    Mods mods;
    Request request;
};
constexpr HostKey kHostKeys[] = {
    {SDLK_F12, Mods::Any, Request::Screenshot},
    {SDLK_F11, Mods::None, Request::FullScreen},
    {SDLK_RETURN, Mods::Alt, Request::FullScreen},
    {SDLK_KP_ENTER, Mods::Alt, Request::FullScreen},
    {SDLK_F11, Mods::Ctrl, Request::IntegerScale},
};

bool mods_match(Mods want, Uint16 mod) {
    bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
    switch (want) {
        case Mods::Any: return true;
        case Mods::None: return !ctrl && !alt && !shift;
        case Mods::Ctrl: return ctrl && !alt;
        case Mods::Alt: return alt && !ctrl;
    }
    return false;
}

std::optional<Request> host_key(const SDL_KeyboardEvent& key) {
    for (const HostKey& k : kHostKeys)
        if (k.key == key.keysym.sym && mods_match(k.mods, key.keysym.mod)) return k.request;
    return std::nullopt;
}

// A file the program used, as the title names it: within the disk folder
// relative to it.
std::string file_name_for_title(const char* path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (p.is_absolute()) {
        fs::path rel = p.lexically_relative(fs::current_path(ec));
        if (!ec && !rel.empty() && *rel.begin() != "..") p = rel;
    }
    return p.lexically_normal().string();
}

class WindowKeys : public platform::keyboard::KeySource {
public:
    WindowKeys(WindowView& view, WindowTitle& title, Journal& journal)
        : view_(view), title_(title), journal_(journal) {
        platform::dos::set_file_watcher(&WindowKeys::file_used, this);
    }
    ~WindowKeys() override { platform::dos::set_file_watcher(nullptr, nullptr); }
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    void say(const std::string& news) { title_.say(news, Clock::now()); }

    void fill(bool wait) override {
        // Back at the command loop: whatever a close asked has been answered.
        if (editor::AWAITINGCOMMAND) close_asked_ = false;
        if (deferred_) run(*std::exchange(deferred_, std::nullopt));
        pump();
        while (wait && platform::keyboard::empty()) {
            show();
            SDL_Event event;
            if (!next_event(event)) continue;
            handle(event);
            pump();
        }
    }

private:
    // Waits for an event, or until the title is due to change by itself.
    bool next_event(SDL_Event& event) {
        int ms = title_.ms_until_change(Clock::now());
        if (ms >= 0) return SDL_WaitEventTimeout(&event, ms) != 0;
        if (SDL_WaitEvent(&event) == 0) throw platform::MachineOff{};
        return true;
    }

    // Everything that is queued, then whatever a last key stroke still holds;
    // stops at a request that must wait for the keys before it.
    void pump() {
        SDL_Event event;
        while (!deferred_ && SDL_PollEvent(&event) != 0) handle(event);
        give(translator_.flush());
    }

    // A request that reads or answers the program acts on it as it is after
    // the keys typed before it, so while those are still in the buffer it
    // waits for the next fill, which comes once the program has read them all.
    void request(Request r) {
        give(translator_.flush());
        bool about_the_program = r == Request::Screenshot || r == Request::Close;
        if (about_the_program && !platform::keyboard::empty()) deferred_ = r;
        else run(r);
    }

    void run(Request r) {
        switch (r) {
            case Request::Screenshot: return screenshot();
            case Request::Close: return close_requested();
            case Request::FullScreen: return view_.toggle_fullscreen();
            case Request::IntegerScale: return view_.toggle_integer_scale();
        }
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
                if (auto r = host_key(event.key)) {
                    if (!event.key.repeat) request(*r);
                    return;
                }
                give(translator_.key_down(event.key.keysym.sym, event.key.keysym.mod));
                return;
            case SDL_TEXTINPUT:
                give(translator_.text(event.text.text));
                return;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                    view_.invalidate();
                return;
            case SDL_QUIT:
                request(Request::Close);
                return;
            default:
                return;
        }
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

    // Ctrl-Break empties the buffer, as the PC's BIOS did, so it acts at once.
    void end_now() {
        platform::keyboard::reset();
        give(kCtrlBreak);
    }

    void give(const KeyTranslator::Keys& keys) {
        for (const Key& key : keys) give(key);
    }

    // Every key the program is given goes into the journal first; one the
    // full buffer would drop, as the PC did, goes into neither.
    void give(const Key& key) {
        if (platform::keyboard::full()) return;
        if (key.brk) platform::keyboard::reset();
        journal_.record(key);
        if (std::string failure = journal_.take_failure(); !failure.empty()) say(failure);
        platform::keyboard::push(key);
        close_asked_ = false;  // an answer to whatever was asked
    }

    void show() {
        view_.set_title(title_.text(Clock::now()));
        Area changed = changes_.take();
        if (!changed.empty()) render_display_area(picture_, changed);
        view_.present(picture_, changed);
    }

    void screenshot() {
        std::string written, error;
        if (save_screenshot(written, error)) say("F12: " + written);
        else std::fprintf(stderr, "mosaiko: %s\n", error.c_str());
    }

    // The DOS layer closed a file the program saved or read.
    static void file_used(platform::dos::FileEvent event, const char* path, void* self) {
        auto* keys = static_cast<WindowKeys*>(self);
        keys->say((event == platform::dos::FileEvent::Saved ? "saved " : "loaded ") + file_name_for_title(path));
    }

    WindowView& view_;
    WindowTitle& title_;
    Journal& journal_;
    KeyTranslator translator_;
    Image picture_;
    DisplayChanges changes_;
    bool close_asked_ = false;
    std::optional<Request> deferred_;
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
    host::WindowKeys keys(view, title, journal);
    if (!journaling) keys.say("no journal: " + why);
    return host::run_editor(keys, options->with_driver);
}
