// The palette commands: rotations on the function keys and the one-register command.
#include "editor/command/palette.h"

#include <bitset>

#include "editor/screen/screentext.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"
#include "platform/memory.h"

namespace editor {

using namespace platform::crt;

PALETTEREGISTER CLRREGISTER;

namespace {

// The keys that answer "Color?" and "Value?": digits and lower-case a to f.
struct CharSet {
    std::bitset<256> bits;
    constexpr bool has(char c) const { return bits[static_cast<uint8_t>(c)]; }
};

CharSet range_set(char lo, char hi) {
    CharSet s;
    for (int c = lo; c <= hi; ++c) s.bits.set(static_cast<std::size_t>(c));
    return s;
}

const CharSet kDigits = range_set('0', '9');
const CharSet kHexLetters = range_set('a', 'f');

bool answer_key(char c) { return kDigits.has(c) || kHexLetters.has(c); }

// Waits for an answer key; false when the leave key came first.
bool ask(char& key, bool (*leaves)(char)) {
    do {
        key = READKEY();
        if (leaves(key)) return false;
    } while (!answer_key(key));
    return true;
}

bool leaves_colour(char c) { return c == 'Q' || c == 'q'; }
bool leaves_value(char c) { return c == 'q'; }

}  // namespace

void CHANGECOLOR(int16_t INDEX) {
    for (int i = 0; i < 16; ++i) CLRREGISTER[i] = static_cast<int16_t>((INDEX + i) % 15);
    gfxservice::PALETTEUSING(platform::SEG(CLRREGISTER), platform::OFS(CLRREGISTER));
}

void COLORFOTO() {
    DIRECTVIDEO = false;
    WRITEAT(kQuestionColumn, kQuestionRow, 5, "Color?");
    char first = 0, second = 0;
    if (!ask(first, leaves_colour)) return;
    WRITEAT(kQuestionColumn, kQuestionRow, -1, "Value?");
    if (!ask(second, leaves_value)) return;
    gfxservice::SETPALETTE(CHARTOINT(first), CHARTOINT(second));
    CLRINPUT();
    DIRECTVIDEO = true;
}

int16_t CHARTOINT(char CHARAC) {
    if (kDigits.has(CHARAC)) return static_cast<int16_t>(CHARAC - '0');
    if (kHexLetters.has(CHARAC)) return static_cast<int16_t>(CHARAC - 'a' + 10);
    return 0;
}

}  // namespace editor
