// The PNG reader's memory: a file of a few bytes cannot make it take more
// than its pictures need, whatever its chunks declare, and a picture of the
// wrong size is refused from its header before any of it is decoded, by the
// shelf's and the window's reader and by the converter alike.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/png_io.h"
#include "host/studio/picture_files.h"
#include "support/machine.h"

using namespace host::convert;
using testing_support::run_binary;
using testing_support::TempDir;

namespace {

// The high-water mark of this process's resident memory, in kilobytes.
long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t crc_of(const uint8_t* p, std::size_t n) {
    uint32_t crc = 0xFFFFFFFF;
    for (std::size_t k = 0; k < n; ++k) {
        crc ^= p[k];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void put_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc_of(&png[start], png.size() - start));
}

// A PNG whose true header declares width x height, with a palette when it
// is a palette PNG and image data that no decoder can read: refused for its
// size, it was never decoded.
std::vector<uint8_t> declaring_size(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour_type) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colour_type, 0, 0, 0});
    put_chunk(png, "IHDR", ihdr);
    if (colour_type == 3) put_chunk(png, "PLTE", std::vector<uint8_t>(3 * 16, 0x55));
    put_chunk(png, "IDAT", std::vector<uint8_t>(16384, 0xA5));
    put_chunk(png, "IEND", {});
    return png;
}

struct Hostile {
    const char* what;
    uint32_t width, height;
    uint8_t depth, colour_type;
};
// clang-format off
const Hostile kHostile[] = {
    {"16-bit RGBA of 11584 x 11584", 11584, 11584, 16, 6},
    {"a palette PNG of 11584 x 11584", 11584, 11584, 8, 3},
    {"a 1-bit palette PNG of 40000 x 40000", 40000, 40000, 1, 3},
    {"16-bit grey of a million pixels by one", 1000000, 1, 16, 0},
    {"RGB wider than any PNG may be", 2000000, 16, 8, 2},
    {"a 16-bit RGBA square of 1040 x 1040, past the largest sprite", 1040, 1040, 16, 6},
};
// clang-format on

std::string size_of(const Hostile& h) { return std::to_string(h.width) + " x " + std::to_string(h.height); }

TEST(ConvertPngLimits, APictureOfTheWrongSizeIsRefusedFromItsHeaderWithoutDecodingIt) {
    constexpr long kRoomKb = 64 * 1024;
    long before = peak_kb();
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        host::studio::Reading r =
            host::studio::read_picture_bytes(Format::Png, declaring_size(h.width, h.height, h.depth, h.colour_type));
        EXPECT_FALSE(r.readable);
        EXPECT_EQ(r.why, "wrong size: " + size_of(h) + ", a sprite is 16 x 16 or a whole multiple up to 1024 x 1024");
    }
    EXPECT_LT(peak_kb() - before, kRoomKb) << "kilobytes taken to refuse the files";
}

TEST(ConvertPngLimits, TheConverterRefusesASpriteOrASheetOfTheWrongSizeFromItsHeader) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        TempDir dir;
        dir.write("big.png", declaring_size(h.width, h.height, h.depth, h.colour_type));
        std::string err;
        EXPECT_EQ(run_binary({"convert", "big.png", "big.GRA"}, &err), 1);
        EXPECT_EQ(err, "mosaiko convert: big.png: wrong size: " + size_of(h) + ", a sprite is 16 x 16\n");
        EXPECT_FALSE(dir.exists("big.GRA"));
    }
    const std::pair<Hostile, std::string> sheets[] = {
        {{"", 11585, 11584, 16, 6}, "wrong size: 11585 x 11584 is not a whole number of 16 x 16 cells"},
        {{"", 40000, 40000, 1, 3}, "too large: 40000 x 40000 is more than the 134217728 pixels a picture may have"},
        {{"", 2000000, 16, 8, 2}, "too large: 2000000 x 16; a side is at most 1000000 pixels"},
    };
    for (const auto& [h, message] : sheets) {
        SCOPED_TRACE(message);
        TempDir dir;
        dir.write("sheet.png", declaring_size(h.width, h.height, h.depth, h.colour_type));
        std::string err;
        EXPECT_EQ(run_binary({"convert", "--slice", "sheet.png", "--to", "gra"}, &err), 1);
        EXPECT_EQ(err, "mosaiko convert: sheet.png: " + message + "\n");
    }
}

// The signature, a true IHDR of 2 x 2 RGB, then the start of a chunk that
// declares `length` bytes of `type`.
std::vector<uint8_t> declaring(const char* type, uint32_t length) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put32(png, 13);
    png.insert(png.end(), {'I', 'H', 'D', 'R', 0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
    put32(png, 0xFDD49A73);  // the IHDR's CRC
    put32(png, length);
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), {'a', 'b', 'c'});
    return png;
}

TEST(ConvertPngLimits, AChunkDeclaringGigabytesIsRefusedWithoutThem) {
    constexpr long kRoomKb = 256 * 1024;
    for (const char* type : {"tEXt", "zTXt", "iCCP", "eXIf", "abCd"}) {
        SCOPED_TRACE(type);
        long before = peak_kb();
        PngReading how;
        how.palette = machine_palette();
        Picture picture;
        std::string why;
        EXPECT_FALSE(decode_png(declaring(type, 0x70000000), how, picture, why));
        EXPECT_FALSE(why.empty());
        EXPECT_LT(peak_kb() - before, kRoomKb)
            << "kilobytes taken for a file of " << declaring(type, 0).size() << " bytes";
    }
}

}  // namespace
