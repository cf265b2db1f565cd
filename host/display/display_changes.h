// What a viewer of the display must draw anew: the one rectangle of pixels
// that covers everything that changed since it last looked. The program
// writes screen memory directly as well as through the driver and the BIOS,
// so the viewer compares screen memory itself rather than trust either; it
// compares only the rows the platform saw written since it last looked.
#pragma once

#include <array>
#include <cstdint>

#include "host/display/render.h"
#include "platform/display.h"
#include "platform/memory.h"

namespace host {

class DisplayChanges {
public:
    // The area changed since the last call (all of the display the first
    // time and after a change of mode or palette; empty when nothing did),
    // and remembers the display as it is now.
    Area take();
    // The next take() gives the whole display.
    void forget() { seen_ = false; }

private:
    bool seen_ = false;
    platform::VideoMode mode_ = platform::VideoMode::Text80x25;
    platform::PaletteRegisters palette_{};
    std::array<uint8_t, platform::kScreenBytes> memory_{};
    platform::ScreenWatch written_;  // since the last take: nothing else can differ from memory_
};

}  // namespace host
