// Driver picture files (.GFX): the driver's GET buffer of the preview, 140
// bytes as they stand in BUFFER; and the sample display of the four PUT ways.
#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "editor/screen/screentext.h"
#include "files/common.h"
#include "files/files.h"
#include "files/pictures.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"
#include "platform/dos/dosfile.h"
#include "platform/memory.h"
#include "platform/picture_block.h"

namespace files {

using namespace platform::dos;
using gfxservice::GET;
using gfxservice::PUT;
using platform::OFS;
using platform::SEG;

// Moves the preview to and from disk as one raw block through BUFFER, which saving, loading and
// sampling share, so each replaces what the last one left. Saving captures, writes and shows
// copies in the sample area. Loading reads, checks size and header, draws the preview and then
// rebuilds the grid from it.
int16_t BUFFER[70];

namespace {

constexpr uint16_t kFileBytes = sizeof BUFFER;

// Whether the picture a header describes lies within the buffer, so that PUT
// draws it from the bytes that were read: width and height, then the rows of
// two pixels a byte.
bool fits_buffer(const int16_t* buffer) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    const platform::PictureHeader h = platform::read_picture_header(bytes);
    // Both sides must be positive before the size is worked out, and a block may fill the buffer
    // exactly.
    return h.across > 0 && h.rows > 0 && platform::picture_block_bytes(h.across, h.rows) <= kFileBytes;
}

}  // namespace

void BINARYMAKE() {
    editor::STR14 name;
    ASKNAME(name, ".GFX");
    if (!MAYWRITE(name)) return;
    capture_gfx();
    PUT(181, 31, 2, SEG(BUFFER), OFS(BUFFER));
    File f;
    if (!OPENBYTES(f, name, true)) return;
    uint16_t written = 0;
    BLOCKWRITE(f, BUFFER, kFileBytes, written);
    int16_t io = CLOSEFILE(f, IORESULT());
    // The count is tested before io, so a short write is reported as a gap even when an error
    // number came with it: 100 bytes written gives 40.
    if (written < kFileBytes) {
        SAYGAP(kFileBytes - written);
        return;
    }
    if (io != 0) {
        editor::GIVEERR(io);
        return;
    }
    PUT(181, 71, 3, SEG(BUFFER), OFS(BUFFER));
    editor::CLRINPUT();
}

void GETBINARY() {
    editor::STR14 name;
    ASKNAME(name, ".GFX");
    File f;
    if (!OPENBYTES(f, name, false)) return;
    platform::crt::DIRECTVIDEO = true;
    uint16_t got = 0;
    BLOCKREAD(f, BUFFER, kFileBytes, got);
    int16_t io = CLOSEFILE(f, IORESULT());
    if (io != 0) {
        platform::crt::DIRECTVIDEO = false;
        editor::GIVEERR(io);
        return;
    }
    LoadResult result = draw_gfx(got);
    if (result.gap != 0) {
        platform::crt::GOTOXY(editor::kMessageColumn, editor::kMessageRow);
        platform::crt::DIRECTVIDEO = false;
        SAYGAP(result.gap);
        platform::crt::DIRECTVIDEO = true;
        return;
    }
    if (result.io != 0) {
        platform::crt::DIRECTVIDEO = false;
        editor::GIVEERR(result.io);
        return;
    }
    // PUT changed only the preview, so the magnified cells are refilled from it.
    editor::REBUILDGRID();
    editor::CLRINPUT();
}

void SAMPLEPUTS() {
    capture_gfx();
    // The 16-row copies start at rows 30, 50, 70 and 90 and the last ends at 105, inside the area
    // CLEARGRID wipes.
    PUT(editor::kPreviewLeft, editor::sample_copy_top(0), 1, SEG(BUFFER), OFS(BUFFER));
    PUT(editor::kPreviewLeft, editor::sample_copy_top(1), 3, SEG(BUFFER), OFS(BUFFER));
    PUT(editor::kPreviewLeft, editor::sample_copy_top(2), 4, SEG(BUFFER), OFS(BUFFER));
    PUT(editor::kPreviewLeft, editor::sample_copy_top(3), 5, SEG(BUFFER), OFS(BUFFER));
}

void capture_gfx() {
    GET(editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight, editor::kPreviewBottom, SEG(BUFFER),
        OFS(BUFFER));
}

LoadResult draw_gfx(uint16_t got) {
    // The size comes first, because after a short read part of BUFFER still holds older bytes,
    // which the header check could take for the file's.
    if (got < kFileBytes) return {kFileBytes - got, 0};
    if (!fits_buffer(BUFFER)) return {0, kBadFormat};
    PUT(editor::kPreviewLeft, editor::kPreviewTop, 2, SEG(BUFFER), OFS(BUFFER));
    return {};
}

void reset_data() {
    for (int16_t& w : BUFFER) w = 0;
    for (uint8_t& b : BUFFERT50) b = 0;
}

}  // namespace files
