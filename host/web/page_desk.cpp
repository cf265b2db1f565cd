// The page's desk: waits for the browser's inputs, showing the display when it changed.
#include "host/web/page_desk.h"

#include "host/desk/runner.h"
#include "host/desk/tool_cells.h"
#include "host/web/page_bridge.h"
#include "host/web/page_picture.h"
#include "host/web/page_pointer.h"
#include "host/web/page_sprite_palette.h"
#include "host/web/shelf_bridge.h"
#include "host/web/views_bridge.h"
#include "platform/keyboard.h"

namespace host::web {
namespace {

desk::Desk* running = nullptr;
PageDesk* running_page = nullptr;

// The copied cells as RGBA pixels, in the colours they show now.
std::vector<uint8_t> clip_pixels(const desk::Clip& clip) {
    std::vector<uint8_t> rgba;
    for (uint8_t c : clip.cells) {
        const platform::Rgb& rgb = platform::kRgbiColours[platform::display().palette[c & 15] & 15];
        rgba.insert(rgba.end(), {rgb.r, rgb.g, rgb.b, 0xFF});
    }
    return rgba;
}

desk::DeskOptions page_options() {
    desk::DeskOptions options;
    options.notice = [](const char* text) { page::notice(text); };
    options.copied = [](const std::string& text) {
        std::optional<desk::Clip> clip = desk::clip_from_text(text);
        if (!clip) return;
        std::vector<uint8_t> rgba = clip_pixels(*clip);
        page::copied(text.c_str(), rgba.data(), clip->width, clip->height);
    };
    options.at_command = [] {
        if (running) views::at_command(*running);
    };
    return options;
}

}  // namespace

PageDesk::PageDesk() : desk_(*this, page_options()) {}

PageDesk::~PageDesk() {
    running = nullptr;
    running_page = nullptr;
}

void PageDesk::redraw() {
    if (running_page) running_page->show_if_changed();
}

desk::Desk* PageDesk::current() { return running; }

int PageDesk::run() {
    running = &desk_;
    running_page = this;
    // The DOS layer's closes name the picture for every section.
    page_picture() = studio::PictureState{};
    recall_page_sprite_palette();
    views::restart();
    shelf::program_started();
    platform::dos::set_file_watcher(
        [](platform::dos::FileEvent event, const char* path, void*) {
            page_picture().file_closed(event, path);
            views::file_closed();
        },
        nullptr);
    int status = run_editor(desk_);
    platform::dos::set_file_watcher(nullptr, nullptr);
    running = nullptr;
    running_page = nullptr;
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
        shelf::program_waits(desk);
        page::wait_for_input();
    }
}

// The canvas takes the whole picture, so any change redraws it all; the
// tools' preview is drawn on a copy, never into screen memory.
void PageDesk::show_if_changed() {
    bool changed = !changes_.take().empty();
    ToolPreview preview = page_pointer().preview(desk_);
    if (!changed && preview == shown_preview_) return;
    if (changed) render_display(picture_);
    shown_ = picture_;
    draw_tool_preview(shown_, preview);
    shown_preview_ = preview;
    std::size_t pixels = static_cast<std::size_t>(shown_.width) * shown_.height;
    rgba_.resize(4 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba_[4 * i] = shown_.rgb[3 * i];
        rgba_[4 * i + 1] = shown_.rgb[3 * i + 1];
        rgba_[4 * i + 2] = shown_.rgb[3 * i + 2];
        rgba_[4 * i + 3] = 0xFF;
    }
    page::show(rgba_.data(), shown_.width, shown_.height);
}

}  // namespace host::web
