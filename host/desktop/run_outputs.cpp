// The files a run leaves behind.
#include "host/desktop/run_outputs.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/display/png_writer.h"
#include "host/display/render.h"
#include "host/output/command_output.h"
#include "host/output/shown.h"
#include "platform/display.h"
#include "platform/memory.h"

namespace host {

namespace {

// Whole or not at all, as the editor saves a file: a full disk leaves an old file as it was.
bool write_bytes(const std::string& path, const void* data, std::size_t size, std::string& error) {
    // The result is 0 or an error number, which strerror turns into the reason.
    if (int e = write_command_output(path, data, size)) {
        error = "cannot write " + shown(path) + ": " + std::strerror(e);
        return false;
    }
    return true;
}

// The display's colour numbers as a palette PNG, fast, replaced whole as the
// editor saves a file.
bool write_screenshot(const std::string& path, std::string& error) {
    IndexedImage image;
    render_display_indexed(image);
    // `picture` points into `image` instead of owning pixels or colours, so `image` must stay
    // alive and unchanged until the encoding is done.
    ColourNumbers picture{image.width, image.height, image.index.data(), &image.colours};
    picture.fast = true;
    std::vector<uint8_t> bytes;
    std::string why;
    // The PNG is built in memory first; if that fails, the file at `path` has not been touched.
    if (!encode_indexed_png(picture, bytes, why)) {
        error = "cannot write " + shown(path) + ": " + why;
        return false;
    }
    return write_bytes(path, bytes.data(), bytes.size(), error);
}

// An inode number is unique only within its device, so both are compared. As stat() follows
// symbolic links, a link and its target count as one file, and so do two hard links.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool check_outputs(const RunOutputs& outputs, const std::string& keys_file, std::string& error) {
    struct stat keys {};
    // A keys file that cannot be looked at leaves nothing to compare with, and is not reported
    // here.
    bool have_keys = !keys_file.empty() && ::stat(keys_file.c_str(), &keys) == 0;
    const std::string* paths[] = {&outputs.screenshot, &outputs.dump_screen, &outputs.dump_palette};
    for (std::size_t k = 0; k < std::size(paths); ++k) {
        if (paths[k]->empty()) continue;
        // Each path is compared with the earlier ones only, which covers every pair once: the
        // third with the first and second. Equal text is caught here even when the file does not
        // exist yet and has no inode to compare.
        for (std::size_t j = 0; j < k; ++j) {
            if (*paths[j] != *paths[k]) continue;
            error = shown(*paths[k]) + " is given for two outputs";
            return false;
        }
        struct stat st;
        // An output that cannot be looked up, as when it is still to be made, has no identity to
        // compare, so the checks below are skipped.
        if (::stat(paths[k]->c_str(), &st) != 0) continue;
        if (have_keys && same_file(st, keys)) {
            error = shown(*paths[k]) + " is the keys file: it is not written over";
            return false;
        }
        for (std::size_t j = 0; j < k; ++j) {
            struct stat other;
            if (!paths[j]->empty() && ::stat(paths[j]->c_str(), &other) == 0 && same_file(st, other)) {
                error = shown(*paths[k]) + " is given for two outputs";
                return false;
            }
        }
    }
    return true;
}

// Stops at the first output that fails; those written before it stay. An empty path means the
// output was not asked for.
bool write_outputs(const RunOutputs& outputs, std::string& error) {
    if (!outputs.screenshot.empty() && !write_screenshot(outputs.screenshot, error)) return false;
    if (!outputs.dump_screen.empty() &&
        !write_bytes(outputs.dump_screen, platform::screen_memory(), platform::kScreenBytes, error))
        return false;
    if (!outputs.dump_palette.empty()) {
        const auto& palette = platform::display().palette;
        if (!write_bytes(outputs.dump_palette, palette.data(), palette.size(), error)) return false;
    }
    return true;
}

}  // namespace host
