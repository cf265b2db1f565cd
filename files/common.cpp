// The name prompt, save guard, opening and closing that the file commands share.
#include "files/common.h"

#include "editor/screen/fileprompt.h"
#include "editor/screen/screentext.h"
#include "platform/console.h"

namespace files {

using namespace platform::crt;

void ASKNAME(editor::STR14& FNAME, const char* EXT) {
    DIRECTVIDEO = false;
    editor::WRITEAT(60, 23, -1, "Name?");
    GOTOXY(60, 24);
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

int16_t CLOSEFILE(platform::dos::File& F, int16_t io) {
    platform::dos::CLOSE(F);
    int16_t closing = platform::dos::IORESULT();
    return io != 0 ? io : closing;
}

void SAYGAP(int MISSING) {
    GOTOXY(60, 23);
    WRITE("Gap is ");
    WRITEINT(MISSING);
}

}  // namespace files
