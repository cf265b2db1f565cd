// The machine's keyboard on the page: keys come from the browser's key
// presses, and the display is shown whenever the program waits for one.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace host::web {

class PageKeys : public platform::keyboard::KeySource {
public:
    PageKeys();
    ~PageKeys() override;
    PageKeys(const PageKeys&) = delete;
    PageKeys& operator=(const PageKeys&) = delete;

    void fill(bool wait) override;

    // Whether a program runs that reads this keyboard.
    static bool typing_reaches_program();

    // Shows the display when it differs from what the page shows.
    void show_if_changed();

private:
    platform::DisplaySnapshot shown_;
    Image picture_;
    std::vector<uint8_t> rgba_;
};

}  // namespace host::web
