// The key tables of the command loop: which command each key code runs.
#include "editor/command/commands.h"

#include <array>

#include "editor/command/palette.h"
#include "editor/command/quitfoto.h"
#include "editor/screen/grid.h"
#include "files/files.h"
#include "gfxservice/dizerero.h"
#include "platform/scancode.h"

namespace editor {
namespace {

using Table = std::array<COMMAND, 256>;
namespace scan = platform::scan;

// Shift-F1 (54h) is rotation 11.
constexpr int16_t kShiftRotationBase = 0x49;

// COMMAND::run takes an int16_t, so this wraps a procedure without parameters and drops the
// argument. F is a template argument, not a captured value, because the table holds bare function
// pointers.
template <void (*F)()>
void plain(int16_t) {
    F();
}

void paint(int16_t colour) { DOCOLOR(colour); }
void rotate(int16_t index) { CHANGECOLOR(index); }

// Table t{} zeroes the entries, so a code not listed here keeps run == nullptr and the command
// loop ignores it.
Table make_plain_table() {
    Table t{};
    for (int16_t c = 0; c <= 9; ++c) t['0' + c] = {paint, c};
    // Hex digits in either case: c = 2 puts colour 12 under both 'C' and 'c'.
    for (int16_t c = 0; c <= 5; ++c) {
        t['A' + c] = {paint, static_cast<int16_t>(10 + c)};
        t['a' + c] = {paint, static_cast<int16_t>(10 + c)};
    }
    t['|'] = {plain<GRIDLEFT>, 0};
    t['~'] = {plain<GRIDUP>, 0};
    t['`'] = {plain<GRIDDOWN>, 0};
    return t;
}

Table make_extended_table() {
    Table t{};
    t[scan::kAltQ] = {plain<QUITFOTO>, 0};
    t[scan::kAltR] = {plain<files::SAVEPIX>, 0};
    t[scan::kAltT] = {plain<gfxservice::RESETPALETTE>, 0};
    t[scan::kAltP] = {plain<files::SAMPLEPUTS>, 0};
    t[scan::kAltA] = {plain<files::WRITEFOTO>, 0};
    t[scan::kAltS] = {plain<files::BINARYMAKE>, 0};
    t[scan::kAltD] = {plain<COLORFOTO>, 0};
    t[scan::kAltG] = {plain<files::PULLPIX>, 0};
    t[scan::kAltL] = {plain<files::GETBINARY>, 0};
    t[scan::kAltC] = {plain<files::MAKEINCLUDE>, 0};
    t[scan::kAltB] = {plain<CLEARGRID>, 0};
    t[scan::kAltM] = {plain<files::USEFILE>, 0};
    // The rotation is the code's distance from 3Ah, or from 49h for Shift-F1 on.
    for (int16_t code = scan::kRotationZero; code <= scan::kF10; ++code)
        t[code] = {rotate, static_cast<int16_t>(code - scan::kRotationZero)};
    t[scan::kUp] = {plain<GRIDUP>, 0};
    t[scan::kLeft] = {plain<GRIDLEFT>, 0};
    t[scan::kRight] = {plain<GRIDRIGHT>, 0};
    t[scan::kDown] = {plain<GRIDDOWN>, 0};
    // Carries on the numbering: Shift-F2, 55h, gives 55h - 49h = 12. CHANGECOLOR works modulo 15,
    // so rotation 15 sets the same table as rotation 0.
    for (int16_t code = scan::kShiftF1; code <= scan::kShiftF5; ++code)
        t[code] = {rotate, static_cast<int16_t>(code - kShiftRotationBase)};
    t[scan::kRightAlias] = {plain<GRIDRIGHT>, 0};
    return t;
}

// Filled during static initialization, so no initializer in another source file may look up a key.
const Table kPlain = make_plain_table();
const Table kExtended = make_extended_table();

}  // namespace

// A uint8_t cannot exceed 255, so the 256 entries need no bounds check.
const COMMAND& PLAINKEY(uint8_t code) { return kPlain[code]; }
const COMMAND& EXTENDEDKEY(uint8_t code) { return kExtended[code]; }

}  // namespace editor
