// Text on the graphics screen: the program's narrow font, the command panel
// and the message area (columns 60 to 69 of rows 23 and 24).
#pragma once

#include <cstdint>

#include "editor/screen/pstring.h"

namespace editor {

// A blank line of the message area, which is ten columns wide.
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
