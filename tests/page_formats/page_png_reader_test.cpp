// The page reads PNGs with stb, not libpng: PNGs of every kind, written here
// with libpng, read as the desktop's reader reads them (by index when the
// palette is the colour numbers' or when asked, as colours otherwise), and
// bad files refused with a reason.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "host/display/png_reader.h"

namespace {

using Colours = std::array<platform::Rgb, platform::kColourCount>;

// The member order matters, because the cases fill this by position. Samples are already packed,
// so a 4-bit row of 9 pixels takes 5 bytes.
struct PngShape {
    int width = 0, height = 0;
    int colour_type = PNG_COLOR_TYPE_PALETTE;
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> samples;  // row after row, as the colour type and depth lay them out
};

// libpng calls this for each piece it writes. The pointer it hands back is the vector given to
// png_set_write_fn, so the PNG grows in memory.
void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// The shape must be valid and its height above zero, since the row length comes from dividing the
// samples by it. No error handlers are installed, so a shape libpng rejects does not come back as
// a result.
std::vector<uint8_t> make_png(const PngShape& s) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.colour_type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that come ahead of
    // the picture data.
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    png_write_info(png, info);
    std::size_t row_bytes = s.samples.size() / s.height;
    std::vector<png_bytep> rows;
    // libpng takes rows through pointers to non-const bytes, hence the cast.
    for (int y = 0; y < s.height; ++y) rows.push_back(const_cast<png_bytep>(&s.samples[y * row_bytes]));
    // Given the whole picture at once, libpng makes the seven Adam7 passes itself, so interlaced
    // and plain shapes share this path.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// These stand for the colour numbers' colours, all different. Number 5 is (80, 64, 250).
Colours colours() {
    Colours c{};
    for (int k = 0; k < platform::kColourCount; ++k)
        c[k] = {static_cast<uint8_t>(k * 16), 0x40, static_cast<uint8_t>(255 - k)};
    return c;
}

// The order of the numbers is the order of the palette: {5, 4} puts colour 5 at index 0, which no
// longer matches the colour numbers.
std::vector<png_color> entries(std::initializer_list<int> numbers) {
    std::vector<png_color> out;
    for (int k : numbers) out.push_back({colours()[k].r, colours()[k].g, colours()[k].b});
    return out;
}

// The same colours as read back pixel by pixel, four bytes each with full alpha.
std::vector<uint8_t> rgba_of(std::initializer_list<int> numbers) {
    std::vector<uint8_t> out;
    for (int k : numbers) out.insert(out.end(), {colours()[k].r, colours()[k].g, colours()[k].b, 0xFF});
    return out;
}

// by_index is what the caller asks for, indexed is what the reader must answer. The pixels are one
// byte each when indexed and four when not.
struct Case {
    const char* what;
    PngShape shape;
    bool by_index;
    bool indexed;
    std::vector<uint8_t> pixels;
};

std::vector<Case> cases() {
    // Seventeen entries are one more than a 16-colour index can name. They are all the same grey,
    // so samples 0 and 16 both read as 9, 9, 9.
    std::vector<png_color> grey17(17, png_color{9, 9, 9});
    // clang-format off
    return {
        {"a palette of the colour numbers' colours reads as indexes",
         {3, 2, PNG_COLOR_TYPE_PALETTE, 8, false, entries({0, 1, 2, 3}), {0, 1, 2, 3, 2, 1}}, false, true,
         {0, 1, 2, 3, 2, 1}},
        {"a palette in another order reads as its colours",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, entries({5, 4}), {0, 1, 0}}, false, false, rgba_of({5, 4, 5})},
        {"a palette in another order reads as indexes when asked",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, entries({5, 4}), {0, 1, 0}}, true, true, {0, 1, 0}},
        {"a 4-bit interlaced palette PNG reads as indexes",
         {9, 9, PNG_COLOR_TYPE_PALETTE, 4, true, entries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
          std::vector<uint8_t>(9 * 5, 0xF3)}, false, true, [] {
              // Each sample byte is 0xF3 with the left pixel in its high half, so even columns are
              // 15 and odd ones 3. The ninth pixel takes the high half of the fifth byte, and the
              // low half is padding.
              std::vector<uint8_t> p;
              for (int y = 0; y < 9; ++y)
                  for (int x = 0; x < 9; ++x) p.push_back(x % 2 == 0 ? 15 : 3);
              return p;
          }()},
        {"a palette of 17 entries reads as colours even when indexes are asked for",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, grey17, {0, 16}}, true, false, {9, 9, 9, 255, 9, 9, 9, 255}},
        {"an RGB PNG reads as opaque colours",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {1, 2, 3, 4, 5, 6}}, false, false, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"a 16-bit grey PNG reads as its high bytes",
         {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {}, {0x12, 0x34, 0xAB, 0xCD}}, false, false,
         {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
        {"an interlaced RGBA PNG keeps its transparency",
         {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {}, {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 128}},
         false, false, {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 128}},
    };
    // clang-format on
}

TEST(PagePngReader, ReadsEveryKindOfPngAsTheDesktopReaderDoes) {
    Colours numbers = colours();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // The reading keeps a pointer to the colours, so they are declared outside the loop. The
        // limit of 1000 is well above the largest case, 9 x 9.
        host::PngPixelReading how{&numbers, c.by_index, 1000};
        host::PngPixels out;
        std::string why;
        ASSERT_TRUE(host::read_png_pixels(make_png(c.shape), how, out, why)) << why;
        EXPECT_EQ(out.width, static_cast<std::size_t>(c.shape.width));
        EXPECT_EQ(out.height, static_cast<std::size_t>(c.shape.height));
        EXPECT_EQ(out.indexed, c.indexed);
        EXPECT_EQ(out.pixels, c.pixels);
    }
}

TEST(PagePngReader, RefusesWhatIsNoPngATruncatedOneAndOneOfTooManyPixels) {
    Colours numbers = colours();
    std::vector<uint8_t> good = make_png({4, 4, PNG_COLOR_TYPE_RGB, 8, false, {}, std::vector<uint8_t>(48, 7)});
    // Half the file keeps the signature and the header, so the failure comes from the missing rest
    // and not from an unknown format.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // The header of a huge picture, and nothing after it: refused from the header.
    std::vector<uint8_t> huge(good.begin(), good.begin() + 8 + 8 + 13 + 4);
    // The signature takes 8 bytes and the header chunk's length and type 8 more, so the width
    // starts at 16 and the height at 20, high byte first. 0x2D40 is 11584. The chunk's checksum is
    // left as it was.
    for (std::size_t at : {16, 20}) {  // the width and the height, 11584 each
        const uint8_t side[] = {0, 0, 0x2D, 0x40};
        std::copy(side, side + 4, huge.begin() + static_cast<long>(at));
    }
    // The reason is only the start of the expected message, since the truncated file's ending
    // comes from the decoder.
    struct Bad {
        std::vector<uint8_t> bytes;
        std::size_t max_pixels;
        std::string reason;
    } bad[] = {
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, 100, "not a PNG"},
        {cut, 100, "cannot read the PNG: "},
        {good, 15, "cannot read the PNG: 4 x 4 is more than the 15 pixels a picture may have"},
        {huge, 100, "cannot read the PNG: 11584 x 11584 is more than the 100 pixels a picture may have"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.reason);
        host::PngPixelReading how{&numbers, false, b.max_pixels};
        host::PngPixels out;
        std::string why;
        EXPECT_FALSE(host::read_png_pixels(b.bytes, how, out, why));
        // Only as much of the message as the case names is compared. The 4 x 4 picture with a
        // limit of 15 is one pixel over.
        EXPECT_EQ(why.substr(0, b.reason.size()), b.reason);
    }
}

}  // namespace
