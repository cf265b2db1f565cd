// Packed picture files (.GRA): the 140-byte block BUFFERT50 written whole;
// its first 132 bytes are the packed 16 x 16 preview.
#include <cstring>

#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "editor/screen/screentext.h"
#include "files/common.h"
#include "files/files.h"
#include "files/pictures.h"
#include "packpic/tgraph50.h"
#include "platform/console.h"
#include "platform/dos/dosfile.h"
#include "platform/picture_block.h"

namespace files {

using namespace platform::dos;

uint8_t BUFFERT50[140];

namespace {

// Bytes the picture described by a header takes, header included.
std::size_t described_bytes(const uint8_t* block) {
    const platform::PictureHeader h = platform::read_picture_header(block);
    return platform::kPictureHeaderBytes + h.rows * platform::packed_row_bytes(h.across);
}

}  // namespace

void SAVEPIX() {
    editor::STR14 name;
    ASKNAME(name, ".GRA");
    if (!MAYWRITE(name)) return;
    File f;
    if (!OPENBYTES(f, name, true)) return;
    capture_gra();
    uint16_t written = 0;
    BLOCKWRITE(f, BUFFERT50, sizeof BUFFERT50, written);
    int16_t io = CLOSEFILE(f, IORESULT());
    if (io != 0) {
        editor::GIVEERR(io);
        return;
    }
    editor::CLRINPUT();
}

void PULLPIX() {
    editor::STR14 name;
    ASKNAME(name, ".GRA");
    // Blanked before the file is opened, unlike a save's prompt.
    editor::CLRINPUT();
    File f;
    if (!OPENBYTES(f, name, false)) return;
    // Read beside the block, so that a file refused below leaves it as it was.
    static uint8_t incoming[sizeof BUFFERT50];  // no heap: the block read lives for the run
    uint16_t got = 0;
    BLOCKREAD(f, incoming, sizeof incoming, got);
    int16_t io = CLOSEFILE(f, IORESULT());
    if (io != 0) {
        editor::GIVEERR(io);
        return;
    }
    LoadResult result = draw_gra(incoming, got);
    if (result.gap != 0) {
        SAYGAP(result.gap);
        return;
    }
    if (result.io != 0) {
        editor::GIVEERR(result.io);
        return;
    }
    editor::REBUILDGRID();
}

void capture_gra() {
    packpic::GETPIC(BUFFERT50, sizeof BUFFERT50, editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight,
                    editor::kPreviewBottom);
}

LoadResult draw_gra(const uint8_t* incoming, uint16_t got) {
    if (got < 4) return {static_cast<int>(sizeof BUFFERT50 - got), 0};
    std::size_t needed = described_bytes(incoming);
    if (needed <= sizeof BUFFERT50 && got < needed) return {static_cast<int>(needed - got), 0};
    if (!packpic::picture_fits(incoming, sizeof BUFFERT50, editor::kPreviewLeft, editor::kPreviewTop))
        return {0, kBadFormat};
    std::memcpy(BUFFERT50, incoming, got);
    packpic::PUTPIC(BUFFERT50, sizeof BUFFERT50, editor::kPreviewLeft, editor::kPreviewTop);
    return {};
}

}  // namespace files
