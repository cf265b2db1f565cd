// What the file commands share: the file-name entry, the default extension,
// the existence test, the overwrite question, the two error reports and the
// swap to the text screen and back.
#pragma once

#include <cstdint>

#include "editor/screen/pstring.h"
#include "platform/memory.h"

namespace editor {

using TANDYSCREEN = uint8_t[platform::kScreenBytes];

// The graphics screen while the text screen is shown.
extern TANDYSCREEN HOLDBFFR;

// True while a command has the text screen shown (between the two halves of the swap).
extern bool TEXTSCREEN;

// Reads one line at the cursor and keeps its first 14 characters. On the
// graphics screen the echo stays inside the ten columns of the message area.
void READNAME(STR14& FNAME);

// Appends EXT (".GRA" and the like) when the name holds no dot, cut to 14.
void DEFAULTEXT(STR14& FNAME, const char* EXT);

bool EXISTS(const STR14& FNAME);
bool OVERWRITE(const STR14& FNAME);

// The message of an I/O result number.
STR10 ERRMSG(int16_t PROBLEM);

void GIVEERR(const int16_t& PROBLEM);  // in the message area
void SAYERR(const int16_t& PROBLEM);   // on row 5 of the text screen

// The swap: keep the graphics screen, show the text screen with the prompt
// on row 1 (the name is then typed on row 2) ...
void TOTEXTSCREEN(const char* PROMPT);
// ... and back to the graphics screen exactly as it was.
void TOGRAPHICS();

}  // namespace editor
