// Animated GIFs on the page, written by omggif's GifWriter (the page's
// gif.js, bundled from npm), which compresses the frames as giflib does on
// the desktop. The frames carry the same extensions as the desktop's: delay,
// transparent colour and disposal in each, the loop count once.
#include <emscripten.h>

#include <cstdlib>

#include "host/convert/gif_writer.h"

namespace host::convert {
namespace {

// Bytes enough for any GIF of these frames: omggif writes into a buffer it
// is given. A code is at most 12 bits for a pixel, with sub-block lengths
// and clear codes on top, so twice a frame's pixels is more than it needs.
constexpr int kHeaderBytes = 1024, kFrameOverhead = 64;

// Writes the GIF with omggif into a buffer of malloc's, whose address goes
// to *out; its length, or -1 with the reason in *why (also malloc's).
// clang-format off
EM_JS(int, gif_with_omggif, (const uint8_t* pixels, int width, int height, int frames, const uint8_t* rgb,
                             const int* delays, int plays, int transparent, int room, uint8_t** out, char** why), {
    try {
        if (!globalThis.GifWriter) throw new Error("the page's GIF writer (gif.js) is not loaded");
        const palette = [];
        for (let k = 0; k < 16; ++k)
            palette.push(HEAPU8[rgb + 3 * k] << 16 | HEAPU8[rgb + 3 * k + 1] << 8 | HEAPU8[rgb + 3 * k + 2]);
        const options = { palette };
        // The loop extension counts the plays after the first, 0 for ever; a GIF without one plays once.
        if (plays !== 1) options.loop = plays === 0 ? 0 : plays - 1;
        const buffer = new Uint8Array(room);
        const writer = new GifWriter(buffer, width, height, options);
        const size = width * height;
        for (let k = 0; k < frames; ++k) {
            const frame = HEAPU8.subarray(pixels + k * size, pixels + (k + 1) * size);
            // With a transparent colour a frame is cleared before the next, so that nothing of it shows
            // through the next one's transparent pixels.
            writer.addFrame(0, 0, width, height, frame, {
                delay: HEAP32[(delays >> 2) + k],
                disposal: transparent >= 0 ? 2 : 1,
                transparent: transparent >= 0 ? transparent : null,
            });
        }
        const length = writer.end();
        const at = _malloc(length);
        HEAPU8.set(buffer.subarray(0, length), at);
        HEAPU32[out >> 2] = at;
        return length;
    } catch (e) {
        HEAPU32[why >> 2] = allocateUTF8(String(e.message));
        return -1;
    }
});
// clang-format on

}  // namespace

bool encode_gif(const std::vector<Picture>& frames, const Palette& palette, const GifTiming& timing,
                std::vector<uint8_t>& out, std::string& why) {
    if (frames.empty()) return why = "cannot write the GIF: no frames", false;
    if (timing.delays_cs.size() != frames.size()) return why = "cannot write the GIF: not one delay a frame", false;
    const int w = frames[0].width, h = frames[0].height;
    std::vector<uint8_t> pixels;
    pixels.reserve(frames.size() * static_cast<std::size_t>(w) * h);
    for (const Picture& p : frames) {
        if (p.width != w || p.height != h) return why = "cannot write the GIF: the frames differ in size", false;
        pixels.insert(pixels.end(), p.pixels.begin(), p.pixels.end());
    }
    std::vector<uint8_t> rgb;
    for (const platform::Rgb& c : palette) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    const int room = kHeaderBytes + static_cast<int>(frames.size()) * (2 * w * h + kFrameOverhead);
    uint8_t* written = nullptr;
    char* reason = nullptr;
    int n = gif_with_omggif(pixels.data(), w, h, static_cast<int>(frames.size()), rgb.data(), timing.delays_cs.data(),
                            timing.plays, timing.transparent, room, &written, &reason);
    if (n < 0) {
        why = std::string("cannot write the GIF: ") + (reason ? reason : "the GIF writer failed");
        std::free(reason);
        return false;
    }
    out.assign(written, written + n);
    std::free(written);
    return true;
}

}  // namespace host::convert
