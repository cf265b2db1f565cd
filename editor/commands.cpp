/*
 * Maps key codes to commands through two 256-entry tables, one for plain characters and one for
 * the scan codes of extended keys. Each entry pairs a function pointer with an int16_t argument,
 * so painting and palette rotation each serve many keys with one handler, while procedures without
 * parameters go through a wrapper that ignores the argument. The tables are filled once at static
 * initialization and then only read through the two lookup functions.
 */
#include "editor/commands.h"

#include <array>

#include "editor/grid.h"
#include "editor/palette.h"
#include "editor/quitfoto.h"
#include "files/files.h"
#include "gfxservice/dizerero.h"

namespace editor {
namespace {

using Table = std::array<COMMAND, 256>;

template <void (*F)()>
void plain(int16_t) { F(); }

void paint(int16_t colour) { DOCOLOR(colour); }
void rotate(int16_t index) { CHANGECOLOR(index); }

Table make_plain_table() {
    Table t{};
    for (int16_t c = 0; c <= 9; ++c) t['0' + c] = {paint, c};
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
    t[0x10] = {plain<QUITFOTO>, 0};
    t[0x13] = {plain<files::SAVEPIX>, 0};
    t[0x14] = {plain<gfxservice::RESETPALETTE>, 0};
    t[0x19] = {plain<files::SAMPLEPUTS>, 0};
    t[0x1E] = {plain<files::WRITEFOTO>, 0};
    t[0x1F] = {plain<files::BINARYMAKE>, 0};
    t[0x20] = {plain<COLORFOTO>, 0};
    t[0x22] = {plain<files::PULLPIX>, 0};
    t[0x26] = {plain<files::GETBINARY>, 0};
    t[0x2E] = {plain<files::MAKEINCLUDE>, 0};
    t[0x30] = {plain<CLEARGRID>, 0};
    t[0x32] = {plain<files::USEFILE>, 0};
    // 3Ah gives rotation 0 and 44h gives 10.
    for (int16_t code = 0x3A; code <= 0x44; ++code) t[code] = {rotate, static_cast<int16_t>(code - 0x3A)};
    t[0x48] = {plain<GRIDUP>, 0};
    t[0x4B] = {plain<GRIDLEFT>, 0};
    t[0x4D] = {plain<GRIDRIGHT>, 0};
    t[0x50] = {plain<GRIDDOWN>, 0};
    // 54h to 58h go on from there with 11 to 15.
    for (int16_t code = 0x54; code <= 0x58; ++code) t[code] = {rotate, static_cast<int16_t>(code - 0x49)};
    t[0xF4] = {plain<GRIDRIGHT>, 0};
    return t;
}

const Table kPlain = make_plain_table();
const Table kExtended = make_extended_table();

}  // namespace

// The reference points into the static table, so it stays valid after the call.
const COMMAND& PLAINKEY(uint8_t code) { return kPlain[code]; }
const COMMAND& EXTENDEDKEY(uint8_t code) { return kExtended[code]; }

}  // namespace editor
