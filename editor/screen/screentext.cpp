// Text on the graphics screen: the font hook, the code table, the panel and the message area.
#include "editor/screen/screentext.h"

#include <array>

#include "editor/screen/mos000.h"
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace editor {

using namespace platform::crt;

namespace {

// Letters and the signs between them sit at their code plus 128, the digits in
// their full-height style at 140 to 149; blank, full stop, question mark and
// plus have places of their own (the plus is drawn by the ampersand glyph).
constexpr std::array<uint8_t, 256> make_code_table() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
    for (int c = 0x41; c <= 0x7A; ++c) t[c] = static_cast<uint8_t>(c + 128);
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c + 92);
    t[' '] = 129;
    t['.'] = 174;
    t['?'] = 191;
    t['+'] = 166;
    return t;
}
constexpr std::array<uint8_t, 256> kCodeTable = make_code_table();

struct PanelText {
    int x, y;  // 0, 0: right after the previous text
    int colour;
    const char* text;
};

// clang-format off
constexpr PanelText kPanel[] = {
    {1, 1, 14, "MOSAIKO  16 x 16 SPRITE EDITOR"},
    {70, 2, 14, "ALT+KEY"},
    {70, 3, 4, "L"}, {0, 0, 2, " LoadGfx"},
    {70, 4, 4, "G"}, {0, 0, 3, " LoadGra"},
    {70, 5, 4, "S"}, {0, 0, 13, " SaveGfx"},
    {70, 6, 4, "R"}, {0, 0, 2, " SaveGra"},
    {70, 7, 4, "P"}, {0, 0, 3, " Sample"},
    {70, 8, 4, "A"}, {0, 0, 13, " ArrayOut"},
    {70, 9, 4, "M"}, {0, 0, 2, " ArrayIn"},
    {70, 10, 4, "C"}, {0, 0, 3, " ConstFile"},
    {70, 11, 4, "D"}, {0, 0, 13, " 1 Color"},
    {70, 12, 4, "B"}, {0, 0, 2, " Blank"},
    {70, 13, 4, "T"}, {0, 0, 3, " Reset"},
    {68, 15, 10, "F Keys Shift"},
    {70, 16, 10, "Palette"},
    {70, 14, 4, "Q"}, {0, 0, 7, " Exit"},
    {65, 17, 14, "Cursor keys"},
    {65, 18, 14, "0 to F Colors"},
    {65, 19, 14, "By Labels of "},
    {65, 20, 14, "Paint squares "},
    {65, 21, 14, "beneath grid  "},
};
// clang-format on

}  // namespace

void USE_FONT() { platform::set_vector(platform::kFontVector, {platform::SEG(MOS000), platform::OFS(MOS000)}); }

uint8_t FONTCODE(char c) { return kCodeTable[static_cast<uint8_t>(c)]; }

void WRITE_FNT(const STR35& TEXSTR) {
    for (std::size_t i = 0; i < TEXSTR.len; ++i) WRITECHAR(static_cast<char>(FONTCODE(TEXSTR.ch[i])));
}

void WRITEAT(int X, int Y, int COLOR, const STR35& TEXSTR) {
    GOTOXY(X, Y);
    if (COLOR >= 0) TEXTCOLOR(COLOR);
    WRITE_FNT(TEXSTR);
}

void LISTCMD() {
    DIRECTVIDEO = false;
    for (const PanelText& t : kPanel) {
        if (t.x != 0) GOTOXY(t.x, t.y);
        TEXTCOLOR(t.colour);
        WRITE_FNT(t.text);
    }
    DIRECTVIDEO = true;
}

void CLRINPUT() {
    DIRECTVIDEO = false;
    WRITEAT(kMessageColumn, kMessageRow, -1, kMessageBlanks);
    WRITEAT(kMessageColumn, kMessageEntryRow, -1, kMessageBlanks);
}

}  // namespace editor
