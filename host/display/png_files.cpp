// The display's screenshot as a file, through whichever PNG writer the build has.
#include <cstring>

#include "host/display/png_writer.h"
#include "host/output/command_output.h"
#include "host/output/shown.h"

namespace host {

bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    ColourNumbers picture{image.width, image.height, image.index.data(), &image.colours};
    picture.fast = true;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!encode_indexed_png(picture, bytes, why)) {
        error = "cannot write " + shown(path) + ": " + why;
        return false;
    }
    if (int e = write_command_output(path, bytes.data(), bytes.size())) {
        error = "cannot write " + shown(path) + ": " + std::strerror(e);
        return false;
    }
    return true;
}

}  // namespace host
