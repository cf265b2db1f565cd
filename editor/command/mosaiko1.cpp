// The main program: start-up in its fixed order, then the one command loop.
#include "editor/command/mosaiko1.h"

#include "editor/command/commands.h"
#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "editor/screen/screentext.h"
#include "files/files.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"
#include "platform/halt.h"

namespace editor {

bool GO = false;
char CH = 0, CH2 = 0, ANS = 0;
bool AWAITINGCOMMAND = false;

namespace {
constexpr int kNoDriverExitCode = 1;
}  // namespace

void MOSAIKO1() {
    platform::crt::CONSOLE_START();
    GO = true;
    USE_FONT();
    // Has to pass before GRAFACTION and the drawing below; otherwise the run ends here with code
    // 1.
    if (gfxservice::GRAPHICSPRESENT(0) != gfxservice::kDriverPresent) platform::HALT(kNoDriverExitCode);
    gfxservice::GRAFACTION(2);
    DRAWGRID();
    LISTCMD();
    GRIDX = GRIDMIN;
    GRIDY = GRIDMIN;

    while (GO) {
        AWAITINGCOMMAND = true;
        CH = platform::crt::READKEY();
        // Lowered before anything else reads a key: the second code of an extended key and the
        // answers read inside a command are not new commands.
        AWAITINGCOMMAND = false;
        const COMMAND* cmd;
        if (CH != 0) {
            cmd = &PLAINKEY(static_cast<uint8_t>(CH));
        } else {
            // A zero first code announces an extended key; Alt-Q comes as 0, then 10h.
            CH2 = platform::crt::READKEY();
            cmd = &EXTENDEDKEY(static_cast<uint8_t>(CH2));
        }
        // cmd is already chosen by now, so a command may reuse CH, as QUITFOTO does.
        if (cmd->run != nullptr) cmd->run(cmd->arg);
    }
    gfxservice::GRAFACTION(3);
    platform::HALT(0);
}

void reset_program_data() {
    GO = false;
    CH = CH2 = ANS = 0;
    AWAITINGCOMMAND = false;
    GRIDX = GRIDY = GRIDMIN;
    TEXTSCREEN = false;
    files::reset_data();
}

}  // namespace editor
