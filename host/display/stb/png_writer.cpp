// PNG files where libpng is not to be had (the web build): stb's writer,
// which writes no palette PNGs, so that colour numbers go out as RGB, or RGBA
// when one of them is transparent.
#include "host/display/png_writer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace host {
namespace {

constexpr int kRgb = 3;
constexpr int kRgba = 4;

struct Freer {
    void operator()(unsigned char* p) const { std::free(p); }
};

// stb's PNG of the pixels, `channels` bytes each.
bool encode(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out, std::string& why) {
    int length = 0;
    std::unique_ptr<unsigned char, Freer> png(
        stbi_write_png_to_mem(pixels, width * channels, width, height, channels, &length));
    if (!png) {
        why = "cannot make the PNG";
        return false;
    }
    out.assign(png.get(), png.get() + length);
    return true;
}

}  // namespace

bool encode_indexed_png(const ColourNumbers& picture, std::vector<uint8_t>& out, std::string& why) {
    int channels = picture.transparent == kNoTransparent ? kRgb : kRgba;
    std::vector<uint8_t> pixels;
    std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    pixels.reserve(count * channels);
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t number = picture.numbers[i] & 15;
        const platform::Rgb& c = (*picture.colours)[number];
        pixels.insert(pixels.end(), {c.r, c.g, c.b});
        if (channels == kRgba) pixels.push_back(number == picture.transparent ? 0 : 0xFF);
    }
    return encode(pixels.data(), picture.width, picture.height, channels, out, why);
}

bool write_png(std::FILE* out, const std::string& path, const Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!encode(image.rgb.data(), image.width, image.height, kRgb, bytes, error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const Image& image, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = write_png(f, path, image, error);
    return std::fclose(f) == 0 && ok;
}

}  // namespace host
