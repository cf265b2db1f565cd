// Text on the graphics screen: the program's narrow font, the command panel
// and the message area (columns 60 to 69 of rows 23 and 24).
#pragma once

#include <cstdint>

#include "editor/screen/pstring.h"

namespace editor {

// The message area: ten columns from kMessageColumn on two rows, the report
// or prompt above and the typed name below.
constexpr int kMessageColumn = 60, kMessageRow = 23, kMessageEntryRow = 24;

// Where the palette and exit commands ask their questions.
constexpr int kQuestionColumn = 20, kQuestionRow = 24;

// A blank line of the message area.
constexpr const char* kMessageBlanks = "          ";

// Points the BIOS's font for codes 128 to 255 at MOS000.
void USE_FONT();

// The code WRITE_FNT writes for a character.
uint8_t FONTCODE(char c);

// Writes the text at the cursor in the narrow font, in the current colour.
// The caller has put the cursor, set the colour and cleared DIRECTVIDEO.
void WRITE_FNT(const STR35& TEXSTR);

void LISTCMD();   // the title and the command panel
void CLRINPUT();  // blanks the message area; leaves DIRECTVIDEO false

// Cursor, colour and WRITE_FNT in one go, the usual way text is put on the
// graphics screen; a colour of -1 keeps the current one.
void WRITEAT(int X, int Y, int COLOR, const STR35& TEXSTR);

}  // namespace editor
