// The exit command and its two questions.
#include "editor/command/quitfoto.h"

#include "editor/command/mosaiko1.h"
#include "editor/screen/screentext.h"
#include "files/files.h"
#include "platform/console.h"

namespace editor {

using namespace platform::crt;

void QUITFOTO() {
    DIRECTVIDEO = false;
    WRITEAT(kMessageColumn, kMessageEntryRow, 4, "exit Y ?");
    ANS = READKEY();
    if (UPCASE(ANS) != 'Y') {
        DIRECTVIDEO = true;
        return;
    }
    // ANS holds 'Y' or 'y' on entry, so a yes saves and asks again; the first other key sets ANS
    // to 'N' and ends the loop.
    do {
        CLRINPUT();
        WRITEAT(kQuestionColumn, kQuestionRow, 7, "SaveY ?");
        CH = READKEY();
        if (UPCASE(CH) == 'Y') files::WRITEFOTO();
        else ANS = 'N';
    } while (ANS != 'N');
    DIRECTVIDEO = true;
    // Takes effect when MOSAIKO1 tests GO after this returns.
    GO = false;
}

}  // namespace editor
