// The page's desk: waits for the browser's inputs, showing the display when it changed.
#include "host/web/page_desk.h"

#include "host/runner.h"
#include "host/web/page_bridge.h"
#include "platform/keyboard.h"

namespace host::web {
namespace {

desk::Desk* running = nullptr;

desk::DeskOptions page_options() {
    desk::DeskOptions options;
    options.notice = [](const char* text) { page::notice(text); };
    return options;
}

}  // namespace

PageDesk::PageDesk() : desk_(*this, page_options()) {}

PageDesk::~PageDesk() { running = nullptr; }

desk::Desk* PageDesk::current() { return running; }

int PageDesk::run() {
    running = &desk_;
    int status = run_editor(desk_);
    running = nullptr;
    // The program may have switched the display on its way out.
    show_if_changed();
    return status;
}

// The page hands inputs to the desk while the program sleeps here, so there
// is nothing to fetch, only to wait for. Ctrl-Break goes past the desk's
// queue, straight into the keyboard buffer.
void PageDesk::more(desk::Desk& desk, bool wait) {
    while (wait && desk.idle() && platform::keyboard::empty()) {
        show_if_changed();
        page::wait_for_input();
    }
}

// The canvas takes the whole picture, so any change redraws it all.
void PageDesk::show_if_changed() {
    if (changes_.take().empty()) return;
    render_display(picture_);
    std::size_t pixels = static_cast<std::size_t>(picture_.width) * picture_.height;
    rgba_.resize(4 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba_[4 * i] = picture_.rgb[3 * i];
        rgba_[4 * i + 1] = picture_.rgb[3 * i + 1];
        rgba_[4 * i + 2] = picture_.rgb[3 * i + 2];
        rgba_[4 * i + 3] = 0xFF;
    }
    page::show(rgba_.data(), picture_.width, picture_.height);
}

}  // namespace host::web
