// Booting the emulated PC.
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos/dosfile.h"
#include "platform/gfxdriver.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace platform {

// Resets the machine's parts one after another and settles the graphics driver last, calling
// uninstall outright when the option is off, so that an earlier boot does not decide whether it is
// present.
void boot_machine(const MachineOptions& options) {
    reset_memory();
    reset_display();
    video_bios::reset();
    keyboard::reset();
    dos::close_all_files();
    crt::CONSOLE_START();
    if (options.graphics_driver) gfxdriver::install();
    else gfxdriver::uninstall();
}

}  // namespace platform
