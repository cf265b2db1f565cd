// giflib's functions that the GIF writer calls, each passing the call on to
// the library's function of the same name, looked up once. They are hidden
// from the libraries the program loads, which see giflib's own.
#include "host/convert/giflib/giflib_calls.h"

#include <gif_lib.h>

#include "host/output/late_library.h"

namespace host::convert {
namespace {

// Defines giflib functions under their own names and forwards each call to the loaded library. One
// LateLibrary, made on first use and kept for the rest of the run, serves them all. open_giflib
// comes first, so that a library that cannot be opened ends in a reason for the user; after that
// each function looks up its address once, keeps it in a static and calls through it.
LateLibrary& giflib() {
    static LateLibrary library(MOSAIKO_GIFLIB_SONAME);
    return library;
}

}  // namespace

bool open_giflib(std::string& why) { return giflib().open(why); }

}  // namespace host::convert

using host::convert::giflib;

extern "C" {

int EGifCloseFile(GifFileType* GifFile, int* ErrorCode) {
    // The type comes from gif_lib.h through decltype, so arguments that do not fit it fail to
    // compile; the name in quotes is not checked against it and must be spelled as the library
    // exports it.
    static auto* const call = giflib().function<decltype(EGifCloseFile)>("EGifCloseFile");
    return call(GifFile, ErrorCode);
}

size_t EGifGCBToExtension(const GraphicsControlBlock* GCB, GifByteType* GifExtension) {
    static auto* const call = giflib().function<decltype(EGifGCBToExtension)>("EGifGCBToExtension");
    return call(GCB, GifExtension);
}

// userPtr and writeFunc go on as they are, so it is the library that calls append back.
GifFileType* EGifOpen(void* userPtr, OutputFunc writeFunc, int* Error) {
    static auto* const call = giflib().function<decltype(EGifOpen)>("EGifOpen");
    return call(userPtr, writeFunc, Error);
}

int EGifPutExtension(GifFileType* GifFile, const int GifExtCode, const int GifExtLen, const void* GifExtension) {
    static auto* const call = giflib().function<decltype(EGifPutExtension)>("EGifPutExtension");
    return call(GifFile, GifExtCode, GifExtLen, GifExtension);
}

int EGifPutExtensionBlock(GifFileType* GifFile, const int GifExtLen, const void* GifExtension) {
    static auto* const call = giflib().function<decltype(EGifPutExtensionBlock)>("EGifPutExtensionBlock");
    return call(GifFile, GifExtLen, GifExtension);
}

int EGifPutExtensionLeader(GifFileType* GifFile, const int GifExtCode) {
    static auto* const call = giflib().function<decltype(EGifPutExtensionLeader)>("EGifPutExtensionLeader");
    return call(GifFile, GifExtCode);
}

// Ends what EGifPutExtensionLeader began and EGifPutExtensionBlock filled.
int EGifPutExtensionTrailer(GifFileType* GifFile) {
    static auto* const call = giflib().function<decltype(EGifPutExtensionTrailer)>("EGifPutExtensionTrailer");
    return call(GifFile);
}

int EGifPutImageDesc(GifFileType* GifFile, const int GifLeft, const int GifTop, const int GifWidth, const int GifHeight,
                     const bool GifInterlace, const ColorMapObject* GifColorMap) {
    static auto* const call = giflib().function<decltype(EGifPutImageDesc)>("EGifPutImageDesc");
    return call(GifFile, GifLeft, GifTop, GifWidth, GifHeight, GifInterlace, GifColorMap);
}

int EGifPutLine(GifFileType* GifFile, GifPixelType* GifLine, int GifLineLen) {
    static auto* const call = giflib().function<decltype(EGifPutLine)>("EGifPutLine");
    return call(GifFile, GifLine, GifLineLen);
}

int EGifPutScreenDesc(GifFileType* GifFile, const int GifWidth, const int GifHeight, const int GifColorRes,
                      const int GifBackGround, const ColorMapObject* GifColorMap) {
    static auto* const call = giflib().function<decltype(EGifPutScreenDesc)>("EGifPutScreenDesc");
    return call(GifFile, GifWidth, GifHeight, GifColorRes, GifBackGround, GifColorMap);
}

// Returns nothing, so encode_gif has no result to test here.
void EGifSetGifVersion(GifFileType* GifFile, const bool gif89) {
    static auto* const call = giflib().function<decltype(EGifSetGifVersion)>("EGifSetGifVersion");
    call(GifFile, gif89);
}

// The text belongs to giflib; encode_gif copies it into its message and does not free it.
const char* GifErrorString(int ErrorCode) {
    static auto* const call = giflib().function<decltype(GifErrorString)>("GifErrorString");
    return call(ErrorCode);
}

void GifFreeMapObject(ColorMapObject* Object) {
    static auto* const call = giflib().function<decltype(GifFreeMapObject)>("GifFreeMapObject");
    call(Object);
}

// Allocated inside the library, so the map must go back through GifFreeMapObject, as MapFree does,
// and not through delete or free.
ColorMapObject* GifMakeMapObject(int ColorCount, const GifColorType* ColorMap) {
    static auto* const call = giflib().function<decltype(GifMakeMapObject)>("GifMakeMapObject");
    return call(ColorCount, ColorMap);
}

}  // extern "C"
