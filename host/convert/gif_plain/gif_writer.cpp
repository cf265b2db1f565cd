// Animated GIFs where giflib is not to be had (the web build). The image data
// is written without compression: a clear code before every run of 14
// pixels keeps the decoder's code table from growing past 5-bit codes, so
// each pixel goes out as its own 5-bit code. Every GIF reader takes this;
// a sprite's frames stay small enough that compression would not matter.
// The frames carry the same extensions as the desktop's: delay, transparent
// colour and disposal in each, the loop count once.
#include "host/convert/gif_writer.h"

#include <algorithm>

namespace host::convert {
namespace {

constexpr int kColourBits = 4;  // 16 colours, so the codes start at 5 bits
constexpr int kCodeBits = kColourBits + 1;
constexpr int kClearCode = 1 << kColourBits;
constexpr int kEndCode = kClearCode + 1;
constexpr int kPixelsPerClear = (1 << kColourBits) - 2;
constexpr uint8_t kScreenFlags = 0x80 | (kColourBits - 1) << 4 | (kColourBits - 1);  // global table of 16
constexpr uint8_t kExtension = 0x21, kGraphicControl = 0xF9, kApplication = 0xFF, kImage = 0x2C, kTrailer = 0x3B;
constexpr uint8_t kDisposeNone = 1 << 2, kDisposeBackground = 2 << 2, kHasTransparent = 1;
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr std::size_t kMostSubBlock = 255;

void word(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// Codes packed from the lowest bit up, then cut into sub-blocks.
class CodeWriter {
public:
    void put(int code) {
        bits_ |= static_cast<uint32_t>(code) << count_;
        count_ += kCodeBits;
        while (count_ >= 8) {
            packed_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void finish(std::vector<uint8_t>& out) {
        if (count_ > 0) packed_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
        for (std::size_t at = 0; at < packed_.size(); at += kMostSubBlock) {
            std::size_t n = std::min(kMostSubBlock, packed_.size() - at);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), packed_.begin() + static_cast<long>(at), packed_.begin() + static_cast<long>(at + n));
        }
        out.push_back(0);
    }

private:
    std::vector<uint8_t> packed_;
    uint32_t bits_ = 0;
    int count_ = 0;
};

void put_frame(std::vector<uint8_t>& out, const Picture& p, const GifTiming& t, int delay_cs) {
    bool clear = t.transparent >= 0;
    out.insert(out.end(), {kExtension, kGraphicControl, 4});
    out.push_back(static_cast<uint8_t>((clear ? kDisposeBackground : kDisposeNone) | (clear ? kHasTransparent : 0)));
    word(out, delay_cs);
    out.push_back(static_cast<uint8_t>(clear ? t.transparent : 0));
    out.push_back(0);
    out.push_back(kImage);
    word(out, 0);
    word(out, 0);
    word(out, p.width);
    word(out, p.height);
    out.push_back(0);  // no local colour table, not interlaced
    out.push_back(kColourBits);
    CodeWriter codes;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        if (i % kPixelsPerClear == 0) codes.put(kClearCode);
        codes.put(p.pixels[i]);
    }
    codes.put(kEndCode);
    codes.finish(out);
}

// The loop extension counts the plays after the first, 0 for ever; a GIF
// without one plays once.
void put_loop(std::vector<uint8_t>& out, int plays) {
    if (plays == 1) return;
    out.insert(out.end(), {kExtension, kApplication, static_cast<uint8_t>(sizeof kLoopApplication - 1)});
    out.insert(out.end(), kLoopApplication, kLoopApplication + sizeof kLoopApplication - 1);
    out.insert(out.end(), {3, 1});
    word(out, plays == 0 ? 0 : plays - 1);
    out.push_back(0);
}

}  // namespace

bool encode_gif(const std::vector<Picture>& frames, const Palette& palette, const GifTiming& timing,
                std::vector<uint8_t>& out, std::string& why) {
    if (frames.empty()) return why = "cannot write the GIF: no frames", false;
    if (timing.delays_cs.size() != frames.size()) return why = "cannot write the GIF: not one delay a frame", false;
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    word(bytes, frames[0].width);
    word(bytes, frames[0].height);
    bytes.insert(bytes.end(), {kScreenFlags, 0, 0});
    for (const platform::Rgb& c : palette) bytes.insert(bytes.end(), {c.r, c.g, c.b});
    put_loop(bytes, timing.plays);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].width != frames[0].width || frames[k].height != frames[0].height)
            return why = "cannot write the GIF: the frames differ in size", false;
        put_frame(bytes, frames[k], timing, timing.delays_cs[k]);
    }
    bytes.push_back(kTrailer);
    out = std::move(bytes);
    return true;
}

}  // namespace host::convert
