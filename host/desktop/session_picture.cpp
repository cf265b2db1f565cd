// Capturing the session's picture as the program's save would.
#include "host/desktop/session_picture.h"

#include <algorithm>
#include <cstring>

#include "files/pictures.h"
#include "platform/display.h"

namespace host {

// The save captures the preview into its block and writes the block whole;
// the block is put back at once, so the program sees nothing of it.
bool capture_session_picture(SessionPicture& out) {
    const platform::DisplayState& display = platform::display();
    if (display.mode != platform::VideoMode::Graphics320x200) return false;
    static uint8_t held[kGraBytes];  // the block the program's own save uses, set aside as the program would
    std::memcpy(held, files::BUFFERT50, kGraBytes);
    files::capture_gra();
    std::memcpy(out.data(), files::BUFFERT50, kGraBytes);
    std::memcpy(files::BUFFERT50, held, kGraBytes);
    static_assert(sizeof display.palette == kPaletteRegisters);
    std::copy(display.palette.begin(), display.palette.end(), out.begin() + kGraBytes);
    return true;
}

}  // namespace host
