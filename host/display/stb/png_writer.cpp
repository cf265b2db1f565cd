// PNG files where libpng is not to be had (the web build): stb's writer.
#include "host/display/png_writer.h"

#include <cstdint>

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

// stb writes no palette PNGs: the same pixels go out as RGB.
bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    Image rgb;
    rgb.width = image.width;
    rgb.height = image.height;
    rgb.rgb.reserve(3 * image.index.size());
    for (uint8_t number : image.index) {
        const platform::Rgb& c = image.colours[number & 15];
        rgb.rgb.insert(rgb.rgb.end(), {c.r, c.g, c.b});
    }
    return write_png(path, rgb, error);
}

}  // namespace host
