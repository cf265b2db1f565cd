// PNG in and out: the index is the colour number both ways; other PNGs are
// matched against the palette, with their errors named.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "host/convert/png_io.h"
#include "support/sprites.h"

using namespace host::convert;
using testing_support::make_png;
using testing_support::PngLayout;
using testing_support::random_sprite;
using testing_support::Sprite;

namespace {

// Builds PNGs in memory and checks what encode_png and decode_png make of them. A test describes a
// file in a PngLayout, turns it into bytes with make_png and reads it through the decode helper,
// which supplies the machine palette unless the test passes a PngReading of its own. Success is
// judged by the picture's pixel indexes, refusal by the text left in why. kinds_of supplies
// layouts that carry one sprite's exact colours in different encodings. The tests share no state,
// so they can run in any order.
Picture picture(const Sprite& s) { return picture_of(s); }

// Sets the palette alone; the other options keep PngReading's own defaults. Tests take this copy
// and change just the option they are about.
PngReading default_reading() {
    PngReading how;
    how.palette = machine_palette();
    return how;
}

// Puts how last, unlike decode_png, so that it can be left out. It is built afresh for a call that
// omits it, so no option leaks from one call to the next.
bool decode(const std::vector<uint8_t>& png, Picture& out, std::string& why, PngReading how = default_reading()) {
    return decode_png(png, how, out, why);
}

// The same sprite as PNGs of each kind that carries its colours exactly.
std::vector<std::pair<const char*, PngLayout>> kinds_of(const Sprite& s) {
    const Palette pal = machine_palette();
    std::vector<std::pair<const char*, PngLayout>> kinds;
    // sample appends the bytes of one pixel, so it must write as many as type and depth call for:
    // three for RGB 8, four for RGBA 8, six for RGB 16. Width and height stay at PngLayout's
    // defaults, which the sprite's pixels have to fill.
    auto add = [&](const char* name, int type, int depth, bool interlaced, auto sample) {
        PngLayout layout;
        layout.colour_type = type;
        layout.bit_depth = depth;
        layout.interlaced = interlaced;
        for (uint8_t c : s.pixels) sample(layout.samples, pal[c]);
        kinds.push_back({name, layout});
    };
    auto rgb8 = [](std::vector<uint8_t>& v, platform::Rgb c) { v.insert(v.end(), {c.r, c.g, c.b}); };
    auto rgba8 = [](std::vector<uint8_t>& v, platform::Rgb c) { v.insert(v.end(), {c.r, c.g, c.b, 255}); };
    // Doubling a byte scales it exactly to 16 bits: 0xAA becomes 0xAAAA, which is 0xAA * 257 and
    // reduces to 0xAA again. As both halves are equal, their order in the file does not matter.
    auto rgb16 = [](std::vector<uint8_t>& v, platform::Rgb c) { v.insert(v.end(), {c.r, c.r, c.g, c.g, c.b, c.b}); };
    add("RGB 8", PNG_COLOR_TYPE_RGB, 8, false, rgb8);
    add("RGB 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true, rgb8);
    add("RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rgba8);
    add("RGB 16", PNG_COLOR_TYPE_RGB, 16, false, rgb16);
    // 256 palette entries, the colours in reverse order: matched by colour, not index
    PngLayout big;
    big.colour_type = PNG_COLOR_TYPE_PALETTE;
    // Colour k goes to entry 255 - k, so colour 1 fills bytes 762 to 764. The samples then lie
    // between 240 and 255, where no index is a colour number; the entries below 240 stay black and
    // are not used.
    big.palette.assign(256 * 3, 0);
    for (int k = 0; k < 16; ++k) {
        big.palette[3 * (255 - k)] = pal[k].r;
        big.palette[3 * (255 - k) + 1] = pal[k].g;
        big.palette[3 * (255 - k) + 2] = pal[k].b;
    }
    for (uint8_t c : s.pixels) big.samples.push_back(static_cast<uint8_t>(255 - c));
    kinds.push_back({"256-entry palette", big});
    return kinds;
}

TEST(PngOut, IsFourBitIndexedWithThePaletteInColourOrder) {
    Sprite s = random_sprite(21);
    std::vector<uint8_t> png;
    std::string why;
    Palette pal = machine_palette();
    ASSERT_TRUE(encode_png(picture(s), pal, 5, png, why)) << why;
    // libpng's simplified reader gives a view of the file that does not depend on decode_png. It
    // requires the version to be set and the rest of the struct to be zero before the read begins.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
    EXPECT_TRUE(img.format & PNG_FORMAT_FLAG_COLORMAP);
    EXPECT_EQ(img.colormap_entries, 16u);
    // The pixels are not read through this API, so the state held by the begun read has to be
    // released by hand.
    png_image_free(&img);
    // The signature takes 8 bytes and the length and type of IHDR another 8. Width and height
    // follow at 16 and 20, which puts the bit depth at 24 and the colour type at 25.
    EXPECT_EQ(png[24], 4) << "bit depth";
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_PALETTE);
    Picture back;
    // No transparent colour is named for this read, yet pixels of colour 5 have to come back as 5
    // although their entry is fully transparent.
    ASSERT_TRUE(decode(png, back, why)) << why;
    EXPECT_EQ(back.pixels, picture(s).pixels);
    // tRNS marks exactly colour 5
    std::string chunks(png.begin(), png.end());
    std::size_t t = chunks.find("tRNS");
    ASSERT_NE(t, std::string::npos);
    // A chunk's length is four big-endian bytes just before its type, so the low byte is at t - 1.
    // The PNG format treats palette entries beyond the end of tRNS as opaque, so the list can stop
    // at entry 5.
    EXPECT_EQ(png[t - 1], 6) << "entries 0 to 5";
    EXPECT_EQ(std::vector<uint8_t>(png.begin() + t + 4, png.begin() + t + 10),
              (std::vector<uint8_t>{255, 255, 255, 255, 255, 0}));
}

TEST(PngIn, ASmallPaletteGivesIndexesOnlyWhenItsColoursAreTheColourNumbers) {
    Sprite s = random_sprite(22);
    const Palette pal = machine_palette();
    // the sprite's colours under entries that are not their colour numbers
    std::vector<uint8_t> reordered;
    // Entry k holds colour 15 - k: entry 0 is colour 15 and entry 15 is colour 0.
    for (int k = 0; k < 16; ++k) {
        const platform::Rgb& c = pal[15 - k];
        reordered.insert(reordered.end(), {c.r, c.g, c.b});
    }
    std::vector<uint8_t> own, five;
    for (const platform::Rgb& c : pal) own.insert(own.end(), {c.r, c.g, c.b});
    // Fifteen bytes are five entries of three, a palette that is shorter than the machine's but
    // agrees with it as far as it goes.
    five.assign(own.begin(), own.begin() + 15);
    struct Case {
        const char* what;
        std::vector<uint8_t> palette;
        bool by_index;
        bool reversed;  // the pixels are 15 - colour, as the entries are
    };
    // Read by colour, a pixel of colour 4 in the reversed palette is stored as 11, and entry 11
    // leads back to 4. Read by index, the stored number is the result whatever the entry looks
    // like, so even a palette of sixteen equal greys loses nothing.
    const Case cases[] = {
        {"the colour numbers' colours", own, false, false},
        {"the first five of them", five, false, false},
        {"another order", reordered, false, true},
        {"another order, by index", reordered, true, false},
        {"one grey for all, by index", std::vector<uint8_t>(16 * 3, 7), true, false},
    };
    for (const Case& c : cases) {
        for (int depth : {4, 8}) {
            SCOPED_TRACE(std::string(c.what) + ", depth " + std::to_string(depth));
            Sprite drawn = s;
            // Keeps the colours within 0 to 4, so that no sample points past the end of the
            // five-entry palette.
            if (c.palette.size() == 15)
                for (uint8_t& px : drawn.pixels) px %= 5;
            PngLayout layout;
            layout.colour_type = PNG_COLOR_TYPE_PALETTE;
            layout.bit_depth = depth;
            layout.palette = c.palette;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    auto index = [&](int i) {
                        return static_cast<uint8_t>(c.reversed ? 15 - drawn.at(i, y) : drawn.at(i, y));
                    };
                    // At depth 4 a byte holds two pixels, the left one in the high half: colours 3
                    // and 12 give 0x3C. Odd columns add nothing, because the even column before
                    // them has already packed both.
                    if (depth == 8) layout.samples.push_back(index(x));
                    else if (x % 2 == 0) layout.samples.push_back(static_cast<uint8_t>(index(x) << 4 | index(x + 1)));
                }
            PngReading how = default_reading();
            how.by_index = c.by_index;
            Picture p;
            std::string why;
            ASSERT_TRUE(decode(make_png(layout), p, why, how)) << why;
            EXPECT_EQ(p.pixels, picture(drawn).pixels);
        }
    }
    // entries of colours the palette lacks are read as those colours, which it lacks
    PngLayout grey;
    grey.colour_type = PNG_COLOR_TYPE_PALETTE;
    grey.palette.assign(16 * 3, 7);
    // Index 3 would pass as a colour number, so the read can fail only if it goes by colour. The
    // first pixel in reading order is the one named.
    grey.samples.assign(16 * 16, 3);
    Picture p;
    std::string why;
    EXPECT_FALSE(decode(make_png(grey), p, why));
    EXPECT_EQ(why, "pixel (0, 0) has colour #070707, which is not in the palette (--nearest takes the nearest)");
}

TEST(PngIn, AnIndexedPngReadByColourTakesItsTransparency) {
    // colours 9 and 12 under entries 0 and 1, entry 2 fully transparent
    const Palette pal = machine_palette();
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_PALETTE;
    layout.width = 3;
    layout.height = 1;
    // The third entry, (1, 2, 3), is not a machine colour. Decoding can succeed only if its zero
    // alpha counts before its colour is matched.
    layout.palette = {pal[9].r, pal[9].g, pal[9].b, pal[12].r, pal[12].g, pal[12].b, 1, 2, 3};
    layout.alpha = {255, 255, 0};
    layout.samples = {0, 1, 2};
    for (int t : {kNoTransparent, 6}) {
        SCOPED_TRACE(t);
        PngReading how = default_reading();
        how.transparent = t;
        Picture p;
        std::string why;
        ASSERT_TRUE(decode(make_png(layout), p, why, how)) << why;
        // The first two pixels become 9 and 12, not their stored indexes 0 and 1. The third
        // becomes 6 when that is the transparent colour, and 0 when there is none.
        EXPECT_EQ(p.pixels, (std::vector<uint8_t>{9, 12, static_cast<uint8_t>(t == kNoTransparent ? 0 : t)}));
    }
}

TEST(PngIn, OtherKindsAreMatchedByColour) {
    Sprite s = random_sprite(23);
    for (auto& [name, layout] : kinds_of(s)) {
        SCOPED_TRACE(name);
        Picture p;
        std::string why;
        ASSERT_TRUE(decode(make_png(layout), p, why)) << why;
        EXPECT_EQ(p.pixels, picture(s).pixels);
    }
}

TEST(PngIn, GreyMatchesTheGreysOfThePalette) {
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_GRAY;
    layout.width = 4;
    layout.height = 1;
    // A grey sample v stands for the colour (v, v, v), so 0x55 has to find #555555.
    layout.samples = {0x00, 0x55, 0xAA, 0xFF};  // colours 0, 8, 7 and 15 of the machine
    Picture p;
    std::string why;
    ASSERT_TRUE(decode(make_png(layout), p, why)) << why;
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{0, 8, 7, 15}));
}

TEST(PngIn, TransparentPixelsBecomeTheTransparentColour) {
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    layout.width = 2;
    layout.height = 1;
    // Matching (1, 2, 3) by colour would fail, so alpha has to be looked at first. The opaque
    // white beside it shows that other pixels are still matched as usual.
    layout.samples = {1, 2, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // an odd colour, fully transparent
    for (int t : {kNoTransparent, 9}) {
        PngReading how = default_reading();
        how.transparent = t;
        Picture p;
        std::string why;
        ASSERT_TRUE(decode(make_png(layout), p, why, how)) << why;
        EXPECT_EQ(p.pixels, (std::vector<uint8_t>{static_cast<uint8_t>(t == kNoTransparent ? 0 : t), 15}));
    }
}

TEST(PngIn, AnUnmatchedColourIsNamedOrTakesTheNearest) {
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_RGB;
    layout.width = 3;
    layout.height = 2;
    // Four black pixels come first, then #0000A0 at (1, 1) and #F05050 at (2, 1). Both are
    // unmatched, but the message names just the first in row order.
    layout.samples = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0xF0, 0x50, 0x50};
    Picture p;
    std::string why;
    EXPECT_FALSE(decode(make_png(layout), p, why));
    EXPECT_EQ(why, "pixel (1, 1) has colour #0000A0, which is not in the palette (--nearest takes the nearest)");
    PngReading how = default_reading();
    how.nearest = true;
    ASSERT_TRUE(decode(make_png(layout), p, why, how)) << why;
    EXPECT_EQ(p.at(1, 1), 1);   // #0000AA, blue
    EXPECT_EQ(p.at(2, 1), 12);  // #FF5555, light red
}

TEST(PngIn, MoreThanSixteenColoursIsSaid) {
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_GRAY;
    layout.width = 17;
    layout.height = 1;
    // Gives 17 different greys from 1 to 209, one more than a palette can hold and all within a
    // byte. The first, #010101, has no match.
    for (int k = 0; k < 17; ++k) layout.samples.push_back(static_cast<uint8_t>(k * 13 + 1));
    Picture p;
    std::string why;
    EXPECT_FALSE(decode(make_png(layout), p, why));
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(why.rfind("more than 16 colours; pixel (0, 0)", 0), 0u) << why;
}

TEST(PngIn, BrokenFilesAreRefused) {
    std::vector<uint8_t> good = make_png(kinds_of(random_sprite(24))[0].second);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Half the file still has the PNG signature, so it gets past the "not a PNG" check and fails
    // during the read.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> bad_crc = good;
    // The data of IHDR ends at byte 28 and its CRC fills bytes 29 to 32. Flipping byte 30 spoils
    // the stored checksum while width, height and type keep their values.
    bad_crc[30] ^= 0xFF;  // inside IHDR
    const Case cases[] = {
        {"empty", {}, "not a PNG"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG"},
        {"cut in half", truncated, "cannot read the PNG: "},
        {"damaged header", bad_crc, "cannot read the PNG: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p;
        std::string why;
        EXPECT_FALSE(decode(c.bytes, p, why));
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
    }
}

TEST(PngIn, TooManyPixelsAreRefusedBeforeTheyAreAllocated) {
    PngLayout layout;
    layout.colour_type = PNG_COLOR_TYPE_GRAY;
    layout.width = 64;
    layout.height = 64;
    layout.samples.assign(64 * 64, 0);
    PngReading how = default_reading();
    // One pixel under the 64 * 64 = 4096 of the image, so the test sits right at the edge of the
    // limit.
    how.max_pixels = 64 * 64 - 1;
    Picture p;
    std::string why;
    EXPECT_FALSE(decode(make_png(layout), p, why, how));
    EXPECT_EQ(why, "cannot read the PNG: 64 x 64 is more than the 4095 pixels a picture may have");
}

}  // namespace
