// PNG reading through libpng's simplified API.
#include "support/png_read.h"

#include <png.h>

namespace testing_support {

bool read_png(const std::string& path, host::Image& image, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = "cannot read " + path + ": " + img.message;
        return false;
    }
    // Makes libpng convert to three bytes a pixel. It must be set before PNG_IMAGE_SIZE, which
    // reckons from it: 16 x 16 gives 768 bytes.
    img.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(img.width);
    image.height = static_cast<int>(img.height);
    // With no background given below, libpng lays transparent pixels over what the buffer holds,
    // so the zeros make that black.
    image.rgb.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, image.rgb.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

}  // namespace testing_support
