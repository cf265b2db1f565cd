// Pieces the file commands share. The start of the commands that prompt in the message area: "Name?" at
// (60, 23), then the name typed at (60, 24), with the default extension.
#pragma once

#include <cstdint>

#include "editor/screen/pstring.h"
#include "platform/dos/dosfile.h"

namespace files {

void ASKNAME(editor::STR14& FNAME, const char* EXT);

// The guard of a saving command: false, with the message area cleared, when
// the file exists and the user keeps it.
bool MAYWRITE(const editor::STR14& FNAME);

// Opens an existing byte file for reading and writing, or creates one; on a
// failure reports it in the message area and gives false.
bool OPENBYTES(platform::dos::File& F, const editor::STR14& FNAME, bool CREATE);

// Closes the file and gives the first I/O error of the transfer (io) or the close.
int16_t CLOSEFILE(platform::dos::File& F, int16_t io);

// "Gap is " and the number of missing bytes at (60, 23), in the BIOS's font.
void SAYGAP(int MISSING);

}  // namespace files
