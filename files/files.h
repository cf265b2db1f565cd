// The save, load and export commands, and the picture buffers they keep
// for the whole run.
#pragma once

#include <cstdint>

namespace files {

// The driver's GET picture of the preview (140 bytes).
extern int16_t BUFFER[70];
// The packed picture block of the .GRA commands: 132 bytes of picture and
// an 8-byte tail that only a load changes.
extern uint8_t BUFFERT50[140];

void WRITEFOTO();    // Alt-A, ArrayOut: .ASC word array
void USEFILE();      // Alt-M, ArrayIn
void MAKEINCLUDE();  // Alt-C, ConstFile: .INC constant list
void BINARYMAKE();   // Alt-S, SaveGfx: .GFX driver picture
void GETBINARY();    // Alt-L, LoadGfx
void SAMPLEPUTS();   // Alt-P, Sample
void SAVEPIX();      // Alt-R, SaveGra: .GRA packed picture
void PULLPIX();      // Alt-G, LoadGra

// What a fresh load of the program holds in these buffers: zeros.
void reset_data();

}  // namespace files
