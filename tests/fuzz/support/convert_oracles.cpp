// The converter readers' oracles.
#include "support/convert_oracles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/inc_reader.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"

namespace fuzz {
namespace {

using namespace host::convert;

// Small enough that a forged header cannot make a run allocate much.
constexpr std::size_t kFuzzPixels = std::size_t{1} << 20;

// Refusals and broken results both end here. The abort is what makes the fuzzer or the replay
// program stop on the input at fault, so a caller never goes on past a finding.
[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

bool same(const Palette& a, const Palette& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b) return false;
    return true;
}

}  // namespace

void check_png_reader(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    for (bool nearest : {false, true}) {
        PngReading how;
        how.palette = machine_palette();
        how.nearest = nearest;
        // The two passes differ in this as well as in nearest: the nearest one passes colour
        // number 7, the other kNoTransparent.
        how.transparent = nearest ? 7 : kNoTransparent;
        how.max_pixels = kFuzzPixels;
        // Mutated bytes hardly ever carry matching chunk checksums, so checking them would turn
        // away nearly every input before the rest of the reader ran.
        how.ignore_checksums = true;
        Picture p;
        std::string why;
        // A refusal is a proper outcome as long as it gives a reason; why is new in each pass, so
        // an earlier message cannot hide a silent one.
        if (!decode_png(bytes, how, p, why)) {
            if (why.empty()) finding("a PNG refused without a reason");
            continue;
        }
        if (p.pixels.size() != static_cast<std::size_t>(p.width) * p.height) finding("pixels do not fill the size");
        for (uint8_t c : p.pixels)
            if (c > 15) finding("a colour number above 15");
        std::vector<uint8_t> again;
        if (!encode_png(p, how.palette, kNoTransparent, again, why)) finding("a picture read cannot be written");
        Picture back;
        how.ignore_checksums = false;  // what the converter writes is whole
        if (!decode_png(again, how, back, why) || back.pixels != p.pixels)
            finding("a PNG written reads back otherwise");
    }
}

void check_palette_reader(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // Format::Unknown is the register dump among these four.
    for (Format f : {Format::Gpl, Format::JascPal, Format::HexPal, Format::Unknown}) {
        Palette p{};
        std::string why;
        if (!parse_palette(f, bytes, p, why)) {
            if (why.empty()) finding("a palette refused without a reason");
            continue;
        }
        std::vector<uint8_t> text;
        if (!format_palette(f, p, "fuzz", text, why)) finding("a palette read cannot be written in its format");
        Palette back{};
        // Colours are compared, not bytes, since the text written need not be laid out as the
        // input was.
        if (!parse_palette(f, text, back, why) || !same(back, p)) finding("a palette written reads back otherwise");
    }
}

void check_inc_reader(const uint8_t* data, std::size_t size) {
    Sprite s;
    std::string name, why;
    // The length goes along with the pointer, so a zero byte in the input does not end the text
    // early.
    if (!parse_include({reinterpret_cast<const char*>(data), size}, s, name, why)) {
        if (why.empty()) finding("an include file refused without a reason");
        return;
    }
    EditorMachine machine;
    std::vector<uint8_t> exported = machine.write(Format::Inc, s, name);
    // Stricter than the palette check: the file must match byte for byte, so accepting even one
    // extra space is a finding.
    if (exported != std::vector<uint8_t>(data, data + size))
        finding("an include file accepted is not the editor's export");
}

}  // namespace fuzz
