// The converter tests' sprites and PNG files.
#include "support/sprites.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "host/convert/png_io.h"
#include "support/machine.h"

namespace testing_support {

Sprite random_sprite(unsigned seed) {
    std::mt19937 rng(seed);
    Sprite s;
    // The standard fixes the numbers mt19937 gives for a seed, and the plain remainder avoids the
    // library distributions, whose results may differ. A seed therefore names the same sprite
    // everywhere.
    for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(rng() % 16);
    return s;
}

Sprite filled_sprite(uint8_t colour) {
    Sprite s;
    s.pixels.fill(colour);
    return s;
}

std::string paint_keys(const Sprite& s) {
    std::string keys;
    for (int y = 0; y < 16; ++y) {
        // The colour number picks its hexadecimal digit as the key, so colour 10 gives A<Right>.
        // Colours must be 0 to 15.
        for (int x = 0; x < 16; ++x) keys += std::string(1, "0123456789ABCDEF"[s.at(x, y)]) + "<Right>";
        keys += "<Down>";  // sixteen moves right came round to the first column
    }
    return keys;
}

Sprite editor_preview() {
    Sprite s;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) s.at(x, y) = static_cast<uint8_t>(pixel(181 + x, 11 + y));
    return s;
}

host::convert::Picture picture_of_png(const std::vector<uint8_t>& png) {
    host::convert::PngReading how;
    // The palette turns the PNG's RGB values back into the machine's colour numbers.
    how.palette = host::convert::machine_palette();
    host::convert::Picture p;
    std::string why;
    EXPECT_TRUE(host::convert::decode_png(png, how, p, why)) << why;
    return p;
}

Sprite sprite_of_png(const std::vector<uint8_t>& png) {
    host::convert::Picture p = picture_of_png(png);
    Sprite s;
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 16);
    // The expectations above do not stop the function, so this test keeps a picture of another
    // size from being copied into the sprite's 256 pixels.
    if (p.width == 16 && p.height == 16) std::copy(p.pixels.begin(), p.pixels.end(), s.pixels.begin());
    return s;
}

namespace {

// Called by libpng with each piece of the file. The io pointer is the vector that make_png gave to
// png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

}  // namespace

std::vector<uint8_t> make_png(const PngLayout& layout) {
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    // Bytes in a row, taken from the data itself so that it holds for any depth: 128 bytes of
    // packed 4-bit samples over 16 rows give 8. The height must not be 0, and the samples must
    // fill every row.
    std::size_t row = layout.samples.size() / layout.height;
    for (int y = 0; y < layout.height; ++y) rows.push_back(const_cast<png_bytep>(layout.samples.data() + y * row));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The two vectors are made before it,
    // so the jump skips none of their destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused the test picture";
        return {};
    }
    png_set_write_fn(png, &out, append, nullptr);
    // The header comes first, then the palette, then the transparency entries that refer to it.
    // All are set before png_write_info writes them.
    png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(layout.palette.data()),
                     static_cast<int>(layout.palette.size() / 3));
    if (!layout.alpha.empty())
        png_set_tRNS(png, info, layout.alpha.data(), static_cast<int>(layout.alpha.size()), nullptr);
    png_write_info(png, info);
    // Writes all the passes itself when the picture is interlaced, so the rows are handed over
    // once.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> rgb_png_of(const Sprite& s, const host::convert::Palette& palette) {
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_RGB;
    // Three samples for each pixel: 256 pixels give 768 bytes, which make_png divides into 16 rows
    // of 48.
    for (uint8_t c : s.pixels) layout.samples.insert(layout.samples.end(), {palette[c].r, palette[c].g, palette[c].b});
    return make_png(layout);
}

void expect_convert_usage_error(const std::vector<std::string>& options, const std::string& message) {
    TempDir dir;
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), options.begin(), options.end());
    std::string err;
    // Exit status 2 marks a bad command line. The error text is then compared whole, so any extra
    // output fails too.
    EXPECT_EQ(run_binary(args, &err), 2) << message;
    EXPECT_EQ(err, "mosaiko convert: " + message + " (try mosaiko convert --help)\n");
}

}  // namespace testing_support
