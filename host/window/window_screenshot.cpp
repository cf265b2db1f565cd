// The window's screenshot key: free names and the PNG of the display.
#include "host/window/window_screenshot.h"

#include <cstdio>
#include <filesystem>

#include "host/png_writer.h"
#include "host/render.h"

namespace host {

std::string free_screenshot_name(const std::string& dir) {
    for (unsigned n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "mosaiko-%03u.png", n);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::path(dir) / name, ec) && !ec) return name;
        if (ec) return {};
    }
}

bool save_screenshot(std::string& written, std::string& error) {
    written = free_screenshot_name();
    if (written.empty()) {
        error = "cannot look into the current directory for a free screenshot name";
        return false;
    }
    Image image;
    render_display(image);
    return write_png(written, image, error);
}

}  // namespace host
