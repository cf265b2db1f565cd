// The page's keyboard: waits for the browser's keys, showing the display when it changed.
#include "host/web/page_keys.h"

#include "host/web/page_bridge.h"

namespace host::web {
namespace {

const PageKeys* listening = nullptr;

}  // namespace

PageKeys::PageKeys() { listening = this; }
PageKeys::~PageKeys() { listening = nullptr; }

bool PageKeys::typing_reaches_program() { return listening != nullptr; }

// The page types keys straight into the buffer while the program sleeps
// here, so there is nothing to fetch, only to wait for.
void PageKeys::fill(bool wait) {
    while (wait && platform::keyboard::empty()) {
        show_if_changed();
        page::wait_for_key();
    }
}

// Compares the whole display, since the program writes screen memory
// directly as well as through the driver and the BIOS.
void PageKeys::show_if_changed() {
    if (!platform::display_changed(shown_)) return;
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
