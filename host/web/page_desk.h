// The page's desk: the browser's keys and pointer reach the machine through
// the host's desk (mouse by keystrokes, undo and redo), and the display is
// shown whenever the program waits for them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/tool_preview.h"
#include "host/display/display_changes.h"
#include "host/display/render.h"
#include "platform/display.h"

namespace host::web {

class PageDesk : public desk::InputSource {
public:
    PageDesk();
    ~PageDesk() override;
    PageDesk(const PageDesk&) = delete;
    PageDesk& operator=(const PageDesk&) = delete;

    // Boots the machine and runs the editor until it ends; the exit status.
    int run();

    // The desk of the program that runs now, which the page's inputs go to;
    // nullptr between runs.
    static desk::Desk* current();

    void more(desk::Desk& desk, bool wait) override;

    // Shows the display again if it or the tools' preview over it changed
    // (the pointer moved a shape, say), while the program waits.
    static void redraw();

private:
    void show_if_changed();

    desk::Desk desk_;
    DisplayChanges changes_;
    Image picture_;
    Image shown_;  // the picture with the preview over it
    ToolPreview shown_preview_;
    std::vector<uint8_t> rgba_;
};

}  // namespace host::web
