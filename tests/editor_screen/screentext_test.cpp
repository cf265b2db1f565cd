// The program's text on the graphics screen: code table, font, panel, message area.
#include <gtest/gtest.h>

#include <string>

#include "editor/screen/mos000.h"
#include "editor/screen/screentext.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video_bios.h"
#include "support/machine.h"

using namespace editor;

namespace {

// The fixture boots the simulated machine, installs the program's font and switches to graphics,
// then turns direct video off so that text goes through the BIOS and is drawn as glyphs. The tests
// place the cursor, choose a colour, write with WRITE_FNT, LISTCMD or CLRINPUT, and compare the
// resulting pixels with the glyph expected for each code. Cursor, colour and the direct video flag
// are global CRT state, which the routines also change, so several tests check how they are left.
class ScreenTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::boot_machine();
        USE_FONT();
        gfxservice::GRAFACTION(2);
        platform::crt::DIRECTVIDEO = false;
    }
};

// Letters and most signs move up by 128, so 'A' goes from 65 to 193. Digits go to the full-height
// set from 140, a space to the blank at 129, and '+' to 166, which is where '&' would land with 38
// + 128.
TEST(FontCode, TableOfCharactersToCodes) {
    struct Case {
        char ch;
        int code;
    } cases[] = {
        {'A', 193}, {'Z', 218}, {'a', 225}, {'z', 250}, {'[', 219}, {'`', 224},
        {'0', 140}, {'9', 149}, {' ', 129}, {'.', 174}, {'?', 191}, {'+', 166},
    };
    for (const Case& c : cases) EXPECT_EQ(FONTCODE(c.ch), c.code) << c.ch;
}

TEST_F(ScreenTextTest, FontVectorPointsAtTheProgramsTable) {
    // Interrupt vector 1F is where the BIOS looks up the 8 x 8 glyphs of codes 128..255 in
    // graphics modes. It must lead to the table itself, not to a copy.
    platform::FarPtr v = platform::get_vector(0x1F);
    EXPECT_EQ(platform::resolve(v.seg, v.ofs, 1024), MOS000);
    EXPECT_EQ(platform::video_bios::glyph(193), MOS000 + 8 * (193 - 128));
}

TEST_F(ScreenTextTest, NameIsWrittenInTheNarrowFont) {
    platform::crt::GOTOXY(60, 23);
    platform::crt::TEXTCOLOR(14);
    WRITE_FNT("Name?");
    const uint8_t codes[] = {206, 225, 237, 229, 191};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(testing_support::shows_glyph(60 + i, 23, codes[i], 14));
    EXPECT_EQ(platform::crt::WHEREX(), 65);
}

TEST_F(ScreenTextTest, EmptyTextWritesNothing) {
    platform::crt::GOTOXY(10, 5);
    WRITE_FNT("");
    EXPECT_EQ(platform::crt::WHEREX(), 10);
    EXPECT_EQ(testing_support::count_colour(0, 0, 319, 199, 0), 320 * 200);
}

TEST_F(ScreenTextTest, TextIsCutTo35Characters) {
    platform::crt::GOTOXY(1, 3);
    platform::crt::TEXTCOLOR(7);
    // The 35th character is the A, so it must appear while the B is dropped. The cursor then
    // stands at 1 + 35 = 36, and that cell stays black.
    WRITE_FNT(std::string_view(std::string(34, 'M') + "AB"));  // 36 characters
    EXPECT_EQ(platform::crt::WHEREX(), 36);
    EXPECT_TRUE(testing_support::shows_glyph(35, 3, FONTCODE('A'), 7));
    EXPECT_TRUE(testing_support::shows_glyph(36, 3, 0, 0));
}

TEST_F(ScreenTextTest, BlankErasesItsCell) {
    platform::crt::GOTOXY(5, 5);
    platform::crt::TEXTCOLOR(4);
    WRITE_FNT("M");
    platform::crt::GOTOXY(5, 5);
    // The space is drawn as the blank glyph 129, background included, so it removes the M beneath
    // it; merely moving the cursor on would leave it standing.
    WRITE_FNT(" ");
    EXPECT_EQ(testing_support::count_colour(0, 0, 319, 199, 0), 320 * 200);
}

TEST_F(ScreenTextTest, PanelShowsTitleAndKeysInTheirColours) {
    LISTCMD();
    // LISTCMD switches direct video on and leaves it on, although SetUp turned it off.
    EXPECT_TRUE(platform::crt::DIRECTVIDEO);
    EXPECT_EQ(platform::crt::TEXTATTR() & 15, 14);
    const std::string title = "MOSAIKO  16 x 16 SPRITE EDITOR";
    for (std::size_t i = 0; i < title.size(); ++i)
        EXPECT_TRUE(testing_support::shows_glyph(1 + static_cast<int>(i), 1, FONTCODE(title[i]), 14));
    // "ALT+KEY": the plus is drawn by the ampersand glyph
    EXPECT_TRUE(testing_support::shows_glyph(73, 2, 166, 14));
    EXPECT_TRUE(testing_support::shows_glyph(70, 3, FONTCODE('L'), 4));
    EXPECT_TRUE(testing_support::shows_glyph(72, 3, FONTCODE('L'), 2));
    // Digits use the full-height set, so 1 is 140 + 1 = 141.
    EXPECT_TRUE(testing_support::shows_glyph(72, 11, 141, 13));  // the digit of " 1 Color"
    EXPECT_TRUE(testing_support::shows_glyph(70, 14, FONTCODE('Q'), 4));
    EXPECT_TRUE(testing_support::shows_glyph(72, 14, FONTCODE('E'), 7));
    EXPECT_TRUE(testing_support::shows_glyph(68, 15, FONTCODE('F'), 10));
    EXPECT_TRUE(testing_support::shows_glyph(65, 21, FONTCODE('b'), 14));
    // nothing of the panel reaches the grid or the preview
    EXPECT_EQ(testing_support::count_colour(10, 10, 197, 131, 0), 188 * 122);
    // This rectangle goes further down but stops at x = 191, because lower panel lines begin
    // further left, such as the one at column 65.
    EXPECT_EQ(testing_support::count_colour(10, 10, 191, 177, 0), 182 * 168);
}

TEST_F(ScreenTextTest, ClearingTheMessageAreaBlanksBothRowsWhateverTheColour) {
    platform::crt::TEXTCOLOR(4);
    platform::crt::GOTOXY(60, 23);
    WRITE_FNT("OverWrite?");
    platform::crt::GOTOXY(60, 24);
    WRITE_FNT("UnOpened O");
    // Column 20 starts at 19 * 8 = 152, the left edge of the message area, so this prompt has to
    // vanish along with the two lines written at column 60.
    platform::crt::GOTOXY(20, 24);
    WRITE_FNT("Color?");
    platform::crt::TEXTCOLOR(9);
    CLRINPUT();
    EXPECT_FALSE(platform::crt::DIRECTVIDEO);
    // The erasing must not disturb the caller's text colour. The picture check that follows covers
    // the whole screen, so leftovers outside the area would fail too.
    EXPECT_EQ(platform::crt::TEXTATTR() & 15, 9);
    EXPECT_EQ(testing_support::count_colour(0, 0, 319, 199, 0), 320 * 200);
}

}  // namespace
