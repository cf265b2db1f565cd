// The palette commands: rotation on the function keys and one register.
#pragma once

#include <cstdint>

namespace editor {

using PALETTEREGISTER = int16_t[16];

// The table of the last rotation, handed to the driver by address.
extern PALETTEREGISTER CLRREGISTER;

void CHANGECOLOR(int16_t INDEX);
void COLORFOTO();
int16_t CHARTOINT(char CHARAC);

}  // namespace editor
