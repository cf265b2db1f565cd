// The resident graphics driver: a separate component that hooks the video
// interrupt and answers function group EEh (AH = EEh, AL = function).
#pragma once

#include "platform/registers.h"

namespace platform::gfxdriver {

// The function group (AH) the driver answers.
constexpr uint8_t kDriverGroup = 0xEE;

// Function numbers (AL) of the operations the driver answers.
enum Function : uint8_t {
    kSetColor = 0x02,
    kPoint = 0x06,
    kGetColor = 0x07,
    kMoveTo = 0x08,
    kLine = 0x0B,
    kDrawBox = 0x0E,
    kFillBox = 0x11,
    kSetPalette = 0x12,
    kPaletteUsing = 0x13,
    kResetPalette = 0x14,
    kGet = 0x15,
    kPut = 0x16,
    kModeControl = 0x80,
};

constexpr uint16_t kPresentAnswer = 0xDEAD;

// What the driver keeps between calls; the host's save states take it whole.
struct DriverState {
    bool installed = false;
    int colour = 15;
    int pen = 1;
    int x = 0, y = 0;  // current position; kept, read by nothing
};
DriverState& state();

void install();
void uninstall();

// Handles the call when it is one of the driver's; false leaves it to the BIOS.
bool handle(Registers& regs);

}  // namespace platform::gfxdriver
