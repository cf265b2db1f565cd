// Interrupt dispatch. The graphics driver sits in front of the video BIOS on
// interrupt 10h, as a resident program that hooked the vector would.
#include "platform/interrupts.h"

#include "platform/gfxdriver.h"
#include "platform/registers.h"
#include "platform/video_bios.h"

namespace platform {

void INTR(uint8_t vector, Registers& regs) {
    if (vector != kVideoInterrupt) return;  // nothing else is wired on this machine
    if (gfxdriver::handle(regs)) return;
    video_bios::handle(regs);
}

}  // namespace platform
