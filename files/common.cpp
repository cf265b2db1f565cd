#include "files/common.h"

#include "editor/fileprompt.h"
#include "editor/screentext.h"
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
