// What the page asks of the host, called from page.js while the program
// sleeps waiting for a key (or has ended): typing, screenshots, and the
// names of files put onto the disk.
#include <emscripten.h>

#include <string>

#include "host/png_writer.h"
#include "host/render.h"
#include "host/web/disk_names.h"
#include "host/web/dom_keys.h"
#include "host/web/page_keys.h"
#include "platform/dos/dosname.h"

namespace {

constexpr const char* kScreenshotPath = "/tmp/mosaiko-screenshot.png";

// Bits of the page's modifier mask.
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;

}  // namespace

extern "C" {

// A key press: 1 when it is a PC key (the page then keeps the browser from
// acting on it), 0 for one the PC did not have.
EMSCRIPTEN_KEEPALIVE int mosaiko_key(const char* key, const char* code, int modifiers) {
    host::pc_keys::Modifiers m{(modifiers & kShiftBit) != 0, (modifiers & kCtrlBit) != 0, (modifiers & kAltBit) != 0};
    auto pc = host::web::map_dom_key(key, code, m);
    if (!pc) return 0;
    if (host::web::PageKeys::typing_reaches_program()) host::pc_keys::type_key(*pc);
    return 1;
}

// The display as a PNG at its native size, in a file of its own outside the
// disk; the path, or null with nothing written.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_screenshot() {
    host::Image image;
    host::render_display(image);
    std::string error;
    return host::write_png(kScreenshotPath, image, error) ? kScreenshotPath : nullptr;
}

// The name a file put onto the disk gets.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_disk_name(const char* uploaded) {
    static std::string name;
    name = host::web::disk_name_for(uploaded);
    return name.c_str();
}

// The file on the disk that typing `name` reaches, as the program would find
// it; empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_file_found(const char* name) {
    static platform::dos::detail::HostName found;
    if (platform::dos::detail::resolve_name(name, found) != 0 || !found.exists) return "";
    return found.path;
}

}  // extern "C"
