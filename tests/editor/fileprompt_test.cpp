// Name entry, default extension, the overwrite question, the error reports
// and the text-screen swap, seen through the commands that use them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "support/program.h"

using testing_support::count_colour;
using testing_support::pixel;
using testing_support::run_keys;
using testing_support::shows_text;
using testing_support::TempDir;

namespace {

// The tests type scripted key streams into the editor through run_keys and then inspect what is
// left behind: pixels and text on the screen, the text colour, and the files in a temporary
// directory. Each run_keys call starts again from the opening screen, so a test repeats its setup
// keys in every script, and a script that stops early leaves a prompt standing for inspection.
// DEFAULTEXT and ERRMSG are also called directly with tables of cases. screen() returns a copy of
// screen memory, which lets a picture from one run be compared with that of a later run.
std::vector<uint8_t> screen() {
    return {platform::screen_memory(), platform::screen_memory() + platform::kScreenBytes};
}

TEST(DefaultExtension, AppendedWhenThereIsNoDotAndCutTo14) {
    // A dot anywhere in the name, even in a leading "..\\", keeps the extension off. The limit of
    // 14 applies after appending: "abcdefghijk" has 11 characters, 11 + 4 = 15, so ".ASC" loses
    // its last letter. An empty name turns into the bare extension, and blanks count as ordinary
    // characters.
    struct Case {
        const char* typed;
        const char* ext;
        const char* result;
    } cases[] = {
        {"pic", ".GRA", "pic.GRA"},
        {"abcdefghij", ".ASC", "abcdefghij.ASC"},
        {"abcdefghijk", ".ASC", "abcdefghijk.AS"},
        {"abcdefghijkl", ".ASC", "abcdefghijkl.A"},
        {"abcdefghijklm", ".ASC", "abcdefghijklm."},
        {"abcdefghijklmn", ".ASC", "abcdefghijklmn"},
        {"pic.dat", ".GRA", "pic.dat"},
        {"..\\pic", ".GFX", "..\\pic"},
        {"   ", ".GRA", "   .GRA"},
        {"", ".GFX", ".GFX"},
        {"a:pictures", ".ASC", "a:pictures.ASC"},
    };
    for (const Case& c : cases) {
        editor::STR14 name = c.typed;
        editor::DEFAULTEXT(name, c.ext);
        EXPECT_EQ(name.view(), c.result) << c.typed;
    }
}

// The expected texts fit a choice by the remainder of division by 100: 106 and 206 both leave 6
// and give "Bad Format", and -100 leaves 0 like 0 and 100. A negative remainder such as -2 matches
// no entry and falls to "Dos Error", as do 99 and 107.
TEST(ErrorMessages, TableOfNumbers) {
    struct Case {
        int16_t number;
        const char* message;
    } cases[] = {
        {0, "Disk Read"},  {2, "NoSuchFile"},   {3, "UnOpened G"},   {4, "UnOpened I"},   {5, "UnOpened O"},
        {15, "Dos Error"}, {100, "Disk Read"},  {101, "Disk Write"}, {106, "Bad Format"}, {107, "Dos Error"},
        {-2, "Dos Error"}, {-100, "Disk Read"}, {206, "Bad Format"}, {99, "Dos Error"},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::ERRMSG(c.number).view(), c.message) << c.number;
}

TEST(NameEntry, KeepsTheFirst14Characters) {
    TempDir dir;
    // The 14 letters that are kept fill the name, so the default extension is cut off entirely and
    // the file has none.
    run_keys("<Alt-R>abcdefghijklmnopqrstuvwxyz<Enter>");
    EXPECT_TRUE(dir.exists("abcdefghijklmn"));
    // Backspace takes back the y before z is added; the short name then has room for ".GRA".
    run_keys("<Alt-R>xy<Backspace>z<Enter>");
    EXPECT_TRUE(dir.exists("xz.GRA"));
    EXPECT_FALSE(dir.exists("xyz.GRA"));
}

TEST(NameEntry, EchoOfALongNameStaysInsideTheMessageArea) {
    TempDir dir;
    run_keys("");
    std::vector<uint8_t> before = screen();
    run_keys("<Alt-R>abcdefghijklmnopqrstuvwxyz0123456789");  // no Enter: still typing
    std::vector<uint8_t> after = screen();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The message area is ten character cells wide and two high, at 8 x 8 pixels each:
            // 152..231 across and 180..195 down. Of the 36 characters typed only ten fit, so an
            // echo that ran on would change bytes outside it.
            bool in_area = x >= 152 && x <= 231 && y >= 180 && y <= 195;
            if (in_area) continue;
            int off = platform::pixel_offset(x, y);
            ASSERT_EQ(before[off], after[off]) << x << "," << y;
        }
    // the last ten characters typed are the ones shown, in the BIOS's font
    EXPECT_TRUE(shows_text(60, 24, "0123456789", 14, false));
    EXPECT_TRUE(shows_text(60, 23, "Name?", 14));
}

TEST(Overwrite, AnswersToTheQuestion) {
    // Other keys leave the question open, as "x<Enter>y" shows. An extended key answers by its
    // scan code read as a character: 59, 4E and 51 in hex are Y, N and Q.
    struct Case {
        const char* answer;
        bool replaced;
    } cases[] = {
        {"y", true},  {"Y", true},         {"n", false},       {"N", false},        {"q", false},
        {"Q", false}, {"x<Enter>y", true}, {"<Ext-59>", true}, {"<Ext-4E>", false}, {"<Ext-51>", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // A saved picture is 140 bytes as well, so the comparison below depends on the contents
        // and not on the length.
        std::vector<uint8_t> old(140, 0xEE);
        dir.write("pic.GRA", old);
        run_keys(std::string("7<Alt-R>pic<Enter>") + c.answer);
        EXPECT_EQ(dir.read("pic.GRA") != old, c.replaced) << c.answer;
        // the question and the name are gone from the message area either way
        EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16) << c.answer;
    }
}

TEST(Overwrite, WaitsForAnAnswerAndIsWrittenInTheCurrentColour) {
    TempDir dir;
    dir.write("pic.GRA", std::vector<uint8_t>(140, 1));
    run_keys("<Alt-R>pic<Enter>x");
    EXPECT_TRUE(shows_text(60, 23, "OverWrite?", 14));
}

TEST(Exists, CaseOfAnExistingNameDoesNotMatter) {
    TempDir dir;
    std::vector<uint8_t> old(140, 0x11);
    dir.write("PIC.gra", old);
    // The typed name finds PIC.gra despite its different case, and the n leaves that file alone.
    // In the second run y must write through to the existing spelling and not create a second file
    // called pic.GRA.
    run_keys("5<Alt-R>pic.GRA<Enter>n");
    EXPECT_EQ(dir.read("PIC.gra"), old);
    EXPECT_FALSE(dir.exists("pic.GRA"));
    run_keys("5<Alt-R>pic<Enter>y");
    EXPECT_NE(dir.read("PIC.gra"), old);
    EXPECT_FALSE(dir.exists("pic.GRA"));
}

TEST(GiveErr, ReportWaitsForAKeyThatTheLoopThenCarriesOut) {
    TempDir dir;
    run_keys("<Alt-G>missing<Enter>");
    EXPECT_TRUE(shows_text(60, 24, "NoSuchFile", 4));
    // The final a does two jobs: it ends the report, clearing the message area, and is then run as
    // a command that paints the first cell and its preview pixel with colour 10. The text colour
    // stays at the report's 4.
    run_keys("<Alt-G>missing<Enter>a");
    EXPECT_EQ(count_colour(152, 180, 231, 195, 0), 80 * 16);
    EXPECT_EQ(pixel(181, 11), 10);
    EXPECT_EQ(pixel(15, 15), 10);
    EXPECT_EQ(platform::crt::TEXTATTR() & 15, 4);
}

TEST(GiveErr, ReadOnlyFileCountsAsAbsentAndCannotBeReplaced) {
    TempDir dir;
    std::vector<uint8_t> old(140, 0x22);
    dir.write("ro.GRA", old);
    chmod((dir.path() + "/ro.GRA").c_str(), 0444);
    // The existence check needs a file it can open for reading and writing. Mode 0444 denies that,
    // so the name counts as free and the error appears only when the file is to be created.
    run_keys("5<Alt-R>ro<Enter>");  // no question: straight to the failed create
    EXPECT_TRUE(shows_text(60, 24, "UnOpened O", 4));
    EXPECT_EQ(dir.read("ro.GRA"), old);
    run_keys("<Alt-G>ro<Enter>");  // a load opens for reading and writing too
    EXPECT_TRUE(shows_text(60, 24, "UnOpened O", 4));
    // A missing folder gives the text of error 3, while the denied access above gives that of
    // error 5.
    run_keys("<Alt-G>nodir\\pic<Enter>");
    EXPECT_TRUE(shows_text(60, 24, "UnOpened G", 4));
}

TEST(SayErr, ReportOnRowFiveOfTheTextScreen) {
    TempDir dir;
    run_keys("<Alt-M>missing<Enter>");
    EXPECT_EQ(testing_support::text_row(1, 1, 18), " Image/file name? ");
    EXPECT_EQ(testing_support::text_row(2, 1, 7), "missing");
    EXPECT_EQ(testing_support::text_row(5, 1, 20), " Error is NoSuchFile");
    // A text cell is a character byte followed by an attribute byte. Row 5 starts after 4 * 80
    // cells, so its first attribute is at byte 641, and the low four bits are the foreground
    // colour.
    EXPECT_EQ(platform::screen_memory()[2 * (4 * 80) + 1] & 15, 14);
}

TEST(TextScreenSwap, GraphicsScreenComesBackExactly) {
    TempDir dir;
    run_keys("5<Right>c<Alt-P>");
    std::vector<uint8_t> before = screen();
    for (const char* cmd :
         {"<Alt-A><Enter>", "<Alt-M><Enter>", "<Alt-A>pic<Enter>", "<Alt-M>nofile<Enter>x", "<Alt-C>inc<Enter>"}) {
        // The painted cells and the Alt-P output give the swap something to lose. An empty name, a
        // finished command and a failed load must all lead back to the same bytes; the x after
        // "nofile" releases the error report, which waits for a key.
        run_keys(std::string("5<Right>c<Alt-P>") + cmd);
        EXPECT_EQ(screen(), before) << cmd;
        EXPECT_FALSE(editor::TEXTSCREEN);
    }
}

}  // namespace
