// The PNG reader's memory: a file of a few bytes cannot make it take more
// than its pictures need, whatever its chunks declare.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/png_io.h"

using namespace host::convert;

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
