// The name prompt, save guard, opening and closing that the file commands share, and the reading of the preview.
#include "files/common.h"

#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "editor/screen/screentext.h"
#include "files/pictures.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"

namespace files {

using namespace platform::crt;

// Prompts for a file name and carries I/O results through opening and closing for the file
// commands. A save that starts with ASKNAME goes on to MAYWRITE, OPENBYTES and CLOSEFILE, while a
// load skips MAYWRITE. ASKNAME sets DIRECTVIDEO to false before it prompts.
void ASKNAME(editor::STR14& FNAME, const char* EXT) {
    DIRECTVIDEO = false;
    editor::WRITEAT(editor::kMessageColumn, editor::kMessageRow, -1, "Name?");
    GOTOXY(editor::kMessageColumn, editor::kMessageEntryRow);
    editor::READNAME(FNAME);
    editor::DEFAULTEXT(FNAME, EXT);
}

bool MAYWRITE(const editor::STR14& FNAME) {
    if (editor::EXISTS(FNAME) && !editor::OVERWRITE(FNAME)) {
        editor::CLRINPUT();
        return false;
    }
    return true;
}

bool OPENBYTES(platform::dos::File& F, const editor::STR14& FNAME, bool CREATE) {
    platform::dos::ASSIGN(F, FNAME.c_str());
    if (CREATE) platform::dos::REWRITE(F, 1);
    else platform::dos::RESET(F, 1);
    int16_t io = platform::dos::IORESULT();
    if (io == 0) return true;
    editor::GIVEERR(io);
    return false;
}

// The transfer's result must be read before this call. An error there wins, so 100 stays 100
// whatever the close gives, and 0 gives way to the close's number.
int16_t CLOSEFILE(platform::dos::File& F, int16_t io) {
    platform::dos::CLOSE(F);
    int16_t closing = platform::dos::IORESULT();
    return io != 0 ? io : closing;
}

void read_preview(PictureCells pic) {
    for (int16_t i = 1; i <= 16; ++i)
        for (int16_t j = 1; j <= 16; ++j)
            pic[i][j] = static_cast<int16_t>(gfxservice::PGETCOLOR(editor::PREVIEWX(i), editor::PREVIEWY(j)));
}

void SAYGAP(int MISSING) {
    GOTOXY(editor::kMessageColumn, editor::kMessageRow);
    // Seven characters and up to three digits fill the area's ten columns, as in "Gap is 140".
    WRITE("Gap is ");
    WRITEINT(MISSING);
}

}  // namespace files
