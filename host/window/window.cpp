// The window module: the window is the machine's keyboard, and it shows the
// display whenever the program waits for a key.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include "editor/command/mosaiko1.h"
#include "host/pc_keys.h"
#include "host/render.h"
#include "host/runner.h"
#include "host/window_entry.h"
#include "host/window/window_keys.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_view.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/scancode.h"
#include "platform/halt.h"

namespace host {
namespace {

using platform::keyboard::Key;

constexpr Key kExitCommand{0, platform::scan::kAltQ};
constexpr Key kCtrlBreak{0, 0, true};
constexpr SDL_Keycode kScreenshotKey = SDLK_F12;

class WindowKeys : public platform::keyboard::KeySource {
public:
    explicit WindowKeys(WindowView& view) : view_(view) {}

    void fill(bool wait) override {
        // Back at the command loop, so an exit question asked for a close
        // has been answered.
        if (editor::AWAITINGCOMMAND) exit_asked_ = false;
        if (deferred_) run(*std::exchange(deferred_, std::nullopt));
        pump();
        while (wait && platform::keyboard::empty()) {
            show_if_changed();
            SDL_Event event;
            if (SDL_WaitEvent(&event) == 0) throw platform::MachineOff{};
            handle(event);
            pump();
        }
    }

private:
    // What the user asks of the window itself, not of the program.
    enum class Request { Screenshot, Close };

    // Everything that is queued, then whatever a last key stroke still holds;
    // stops at a request that must wait for the keys before it.
    void pump() {
        SDL_Event event;
        while (!deferred_ && SDL_PollEvent(&event) != 0) handle(event);
        push(translator_.flush());
    }

    // A request acts on the program as it is after the keys typed before it,
    // so while those are still in the buffer it waits for the next fill,
    // which comes once the program has read them all.
    void request(Request r) {
        push(translator_.flush());
        if (platform::keyboard::empty()) run(r);
        else deferred_ = r;
    }

    void run(Request r) {
        if (r == Request::Screenshot) screenshot();
        else close_requested();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == kScreenshotKey) {
                    if (!event.key.repeat) request(Request::Screenshot);
                    return;
                }
                push(translator_.key_down(event.key.keysym.sym, event.key.keysym.mod));
                return;
            case SDL_TEXTINPUT:
                push(translator_.text(event.text.text));
                return;
            case SDL_WINDOWEVENT:
                stale_ = true;  // exposed, resized or moved: draw it anew
                return;
            case SDL_QUIT:
                request(Request::Close);
                return;
            default:
                return;
        }
    }

    // A first close at the command loop asks the exit question as Alt-Q
    // does, so the picture can still be saved; any other ends the program.
    void close_requested() {
        if (editor::AWAITINGCOMMAND && !exit_asked_) {
            exit_asked_ = true;
            platform::keyboard::push(kExitCommand);
        } else {
            push({kCtrlBreak});
        }
    }

    static void push(const KeyTranslator::Keys& keys) {
        for (const Key& key : keys) pc_keys::type_key(key);
    }

    // Compares the whole display, since the program may write screen memory
    // directly as well as through the driver and the BIOS.
    void show_if_changed() {
        bool changed = platform::display_changed(shown_);
        if (!changed && !stale_) return;
        render_display(picture_);
        view_.present(picture_);
        stale_ = false;
    }

    static void screenshot() {
        std::string written, error;
        if (!save_screenshot(written, error)) std::fprintf(stderr, "mosaiko: %s\n", error.c_str());
    }

    WindowView& view_;
    KeyTranslator translator_;
    Image picture_;
    platform::DisplaySnapshot shown_;
    bool stale_ = true;
    bool exit_asked_ = false;
    std::optional<Request> deferred_;
};

}  // namespace
}  // namespace host

// The module's one entry, which the program looks up by name when it opens
// the module (see window_entry.h).
extern "C" __attribute__((visibility("default"))) int mosaiko_run_window(const host::WindowOptions* options,
                                                                         std::string* error) {
    host::WindowView view;
    if (!view.open(*error)) return -1;
    host::WindowKeys keys(view);
    return host::run_editor(keys, options->with_driver);
}
