#include "editor/quitfoto.h"

#include <cctype>

#include "editor/mosaiko1.h"
#include "editor/screentext.h"
#include "files/files.h"
#include "platform/console.h"

namespace editor {

using namespace platform::crt;

namespace {
// Upper case as the program knows it: only a to z change.
char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

void QUITFOTO() {
    DIRECTVIDEO = false;
    WRITEAT(60, 24, 4, "exit Y ?");
    ANS = READKEY();
    if (upcase(ANS) != 'Y') {
        DIRECTVIDEO = true;
        return;
    }
    do {
        CLRINPUT();
        WRITEAT(20, 24, 7, "SaveY ?");
        CH = READKEY();
        if (upcase(CH) == 'Y') files::WRITEFOTO();
        else ANS = 'N';
    } while (ANS != 'N');
    DIRECTVIDEO = true;
    GO = false;
}

}  // namespace editor
