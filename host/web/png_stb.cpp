// PNG files where libpng is not to be had (the web build): stb's writer.
#include "host/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace host {

bool write_png(const std::string& path, const Image& image, std::string& error) {
    constexpr int kChannels = 3;
    if (stbi_write_png(path.c_str(), image.width, image.height, kChannels, image.rgb.data(),
                       image.width * kChannels) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace host
