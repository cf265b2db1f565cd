// PNG files through libpng.
#include "host/display/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/output/command_output.h"
#include "host/output/shown.h"

namespace host {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Hands the picture to libpng and flushes the stream.
bool write_stream(std::FILE* out, const std::string& path, png_image& img, const void* pixels,
                  const void* colourmap, std::string& error) {
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_write_to_stdio(&img, out, 0, pixels, 0, colourmap)) {
        error = "cannot write " + path + ": " + img.message;
        return false;
    }
    if (std::fflush(out) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The file side of a write: create, then the stream.
bool write_image(const std::string& path, png_image& img, const void* pixels, const void* colourmap,
                 std::string& error) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    return write_stream(f.get(), path, img, pixels, colourmap, error);
}

png_image rgb_header(const Image& image) {
    png_image img{};
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGB;
    return img;
}

}  // namespace

bool write_png(const std::string& path, const Image& image, std::string& error) {
    png_image img = rgb_header(image);
    return write_image(path, img, image.rgb.data(), nullptr, error);
}

bool write_png(std::FILE* out, const std::string& path, const Image& image, std::string& error) {
    png_image img = rgb_header(image);
    return write_stream(out, path, img, image.rgb.data(), nullptr, error);
}

bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    uint8_t colourmap[16 * 3];
    for (int k = 0; k < 16; ++k) {
        colourmap[3 * k] = image.colours[k].r;
        colourmap[3 * k + 1] = image.colours[k].g;
        colourmap[3 * k + 2] = image.colours[k].b;
    }
    png_image img{};
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGB_COLORMAP;  // 16 entries: libpng packs two pixels a byte
    img.colormap_entries = 16;
    img.flags = PNG_IMAGE_FLAG_FAST;
    img.version = PNG_IMAGE_VERSION;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> bytes;
    if (png_image_write_get_memory_size(img, size, 0, image.index.data(), 0, colourmap)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, image.index.data(), 0, colourmap)) size = 0;
    }
    if (size == 0) {
        error = "cannot write " + shown(path) + ": " + img.message;
        return false;
    }
    if (int e = write_command_output(path, bytes.data(), size)) {
        error = "cannot write " + shown(path) + ": " + std::strerror(e);
        return false;
    }
    return true;
}

bool read_png(const std::string& path, Image& image, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = "cannot read " + path + ": " + img.message;
        return false;
    }
    img.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(img.width);
    image.height = static_cast<int>(img.height);
    image.rgb.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, image.rgb.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

}  // namespace host
