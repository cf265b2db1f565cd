// Writing the GIF into memory through giflib, so that the file goes out whole like every
// other output.
#include "host/convert/gif_writer.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "host/convert/giflib/giflib_calls.h"

namespace host::convert {
namespace {

// Turns pictures that share one palette into the bytes of an animated GIF. encode_gif opens giflib
// and starts an encoder whose output append collects in a vector, then writes the screen and
// palette, the loop count through put_loop and the frames through put_frame. A GIF is a stream, so
// these steps must keep that order, and the first that fails ends them. The caller's vector
// changes only once the encoder has closed without an error.
constexpr int kColourBits = 4;  // 16 colours
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr int kLoopSubBlock = 1;

// giflib reads a returned count other than n as a failed write, so the whole n is reported.
int append(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

struct MapFree {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

// Each frame whole: with a transparent colour a frame is cleared before the
// next, so that nothing of it shows through the next one's transparent pixels.
bool put_frame(GifFileType* gif, const Picture& p, const GifTiming& t, int delay_cs) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = t.transparent >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay_cs;
    gcb.TransparentColor = t.transparent >= 0 ? t.transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    std::size_t n = EGifGCBToExtension(&gcb, extension);
    // The frame brings no colour table of its own and takes the one that EGifPutScreenDesc set for
    // the whole GIF.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) == GIF_ERROR)
        return false;
    std::vector<GifPixelType> row(static_cast<std::size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
        // EGifPutLine takes pixels it may change, and the picture is const, so each row goes
        // through a copy.
        std::memcpy(row.data(), &p.pixels[static_cast<std::size_t>(y) * p.width], row.size());
        if (EGifPutLine(gif, row.data(), p.width) == GIF_ERROR) return false;
    }
    return true;
}

// The loop extension counts the plays after the first, 0 for ever; a GIF
// without one plays once.
bool put_loop(GifFileType* gif, int plays) {
    if (plays == 1) return true;
    int loop = plays == 0 ? 0 : plays - 1;
    // Low byte first: 300 plays give 299, which is 0x012B, written as 1, 0x2B, 0x01.
    GifByteType count[3] = {kLoopSubBlock, static_cast<GifByteType>(loop & 0xFF), static_cast<GifByteType>(loop >> 8)};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, sizeof kLoopApplication - 1, kLoopApplication) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, sizeof count, count) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

}  // namespace

bool encode_gif(const std::vector<Picture>& frames, const Palette& palette, const GifTiming& timing,
                std::vector<uint8_t>& out, std::string& why) {
    if (timing.delays_cs.size() != frames.size()) return why = "cannot write the GIF: not one delay a frame", false;
    if (!open_giflib(why)) return why = "cannot write the GIF: " + why, false;
    std::vector<uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append, &error);
    if (gif == nullptr) return why = std::string("cannot write the GIF: ") + GifErrorString(error), false;
    GifColorType colours[kColours];
    for (int k = 0; k < kColours; ++k) colours[k] = {palette[k].r, palette[k].g, palette[k].b};
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(kColours, colours));
    // Must come before the screen descriptor, which writes the version; the extensions used here
    // belong to GIF89a.
    EGifSetGifVersion(gif, true);
    bool ok = map != nullptr && !frames.empty() &&
              EGifPutScreenDesc(gif, frames[0].width, frames[0].height, kColourBits, 0, map.get()) != GIF_ERROR &&
              put_loop(gif, timing.plays);
    for (std::size_t k = 0; ok && k < frames.size(); ++k) ok = put_frame(gif, frames[k], timing, timing.delays_cs[k]);
    // Read before closing, which frees gif.
    int failure = gif->Error;
    // Closing also writes the trailer, so it can fail itself; that error counts only when no
    // earlier step failed.
    if (EGifCloseFile(gif, &error) == GIF_ERROR && ok) {
        ok = false;
        failure = error;
    }
    if (!ok) return why = std::string("cannot write the GIF: ") + GifErrorString(failure), false;
    out = std::move(bytes);
    return true;
}

}  // namespace host::convert
