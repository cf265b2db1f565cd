// File-name entry, the overwrite question, the error reports and the text-screen swap.
#include "editor/screen/fileprompt.h"

#include <cstring>

#include "editor/screen/screentext.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"
#include "platform/dos/dosfile.h"

namespace editor {

using namespace platform::crt;

TANDYSCREEN HOLDBFFR;
bool TEXTSCREEN = false;

namespace {

// Longest line the console's line input keeps; the rest is not even echoed.
constexpr std::size_t kLineCapacity = 128;
constexpr int kMessageColumns = 10;

constexpr const char* kMessages[] = {
    "Disk Read", "Disk Write", "NoSuchFile", "UnOpened G", "UnOpened I", "UnOpened O", "Bad Format",
};
constexpr const char* kOtherMessage = "Dos Error";

constexpr const char* kNineBlanks = "         ";
// The question's text: in the narrow font on the graphics screen, plain on the text screen.
void say_at_message_row(const char* text) {
    GOTOXY(kMessageColumn, kMessageRow);
    if (TEXTSCREEN) WRITE(text);
    else WRITE_FNT(text);
}

}  // namespace

void READNAME(STR14& FNAME) {
    static char line[kLineCapacity];  // no heap: the line being typed lives for the run
    std::size_t len = TEXTSCREEN ? READLN(line, sizeof line) : READLN_FIELD(line, sizeof line, kMessageColumns);
    FNAME.assign({line, len});
}

void DEFAULTEXT(STR14& FNAME, const char* EXT) {
    if (FNAME.view().find('.') == std::string_view::npos) FNAME.append(EXT);
}

bool EXISTS(const STR14& FNAME) {
    platform::dos::File f;
    platform::dos::ASSIGN(f, FNAME.c_str());
    platform::dos::RESET(f, 1);
    if (platform::dos::IORESULT() != 0) return false;
    platform::dos::CLOSE(f);
    platform::dos::IORESULT();
    return true;
}

bool OVERWRITE(const STR14&) {
    say_at_message_row("OverWrite?");
    char key;
    do {
        key = UPCASE(READKEY());
    } while (key != 'N' && key != 'Q' && key != 'Y');
    say_at_message_row(kMessageBlanks);
    return key == 'Y';
}

STR10 ERRMSG(int16_t PROBLEM) {
    int r = PROBLEM % 100;  // the remainder keeps the sign of the number
    return (r >= 0 && r < static_cast<int>(std::size(kMessages))) ? kMessages[r] : kOtherMessage;
}

void GIVEERR(const int16_t& PROBLEM) {
    STR10 message = ERRMSG(PROBLEM);
    GOTOXY(kMessageColumn, kMessageEntryRow);
    TEXTCOLOR(4);
    WRITE_FNT(message.view());
    WAITKEY();
    GOTOXY(kMessageColumn, kMessageRow);
    WRITE_FNT(kNineBlanks);
    GOTOXY(kMessageColumn, kMessageEntryRow);
    WRITE_FNT(kMessageBlanks);
}

void SAYERR(const int16_t& PROBLEM) {
    STR10 message = ERRMSG(PROBLEM);
    GOTOXY(1, 5);
    TEXTCOLOR(14);
    WRITE(" Error is ");
    WRITELN(message.c_str());
    WAITKEY();
}

void TOTEXTSCREEN(const char* PROMPT) {
    std::memcpy(HOLDBFFR, platform::screen_memory(), sizeof HOLDBFFR);
    gfxservice::GRAFACTION(3);
    TEXTSCREEN = true;
    GOTOXY(1, 1);
    WRITELN(PROMPT);
}

void TOGRAPHICS() {
    gfxservice::GRAFACTION(2);
    std::memcpy(platform::screen_memory(), HOLDBFFR, sizeof HOLDBFFR);
    TEXTSCREEN = false;
}

}  // namespace editor
