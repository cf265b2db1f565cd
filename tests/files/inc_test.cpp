// The constant include export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

using testing_support::run_keys;
using testing_support::TempDir;

namespace {

// Copies the bytes unchanged, so line ends or NULs in the file would show in the comparisons.
std::string text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "0,";
    return s;
}

TEST(IncFile, AllBlackPictureUnderTheNamePic) {
    TempDir dir;
    run_keys("<Alt-C>pic<Enter>");
    std::string t = text(dir.read("pic.INC"));
    EXPECT_EQ(t, "Const  pic = ( " + zeros(256) + ");");
    // The opening takes 15 characters, 256 entries of two take 512 and the closing two, 529 in
    // all.
    EXPECT_EQ(t.size(), 529u);
}

TEST(IncFile, ColumnOrderAndTwoDigitNumbers) {
    TempDir dir;
    // cell (1, 2) colour 3, cell (2, 1) colour 11, bottom-right colour 15
    run_keys("<Down>3<Up><Right>b<Left><Left><Up>f<Alt-C>pic<Enter>");
    std::string t = text(dir.read("pic.INC"));
    EXPECT_EQ(t.substr(0, 15 + 4), "Const  pic = ( 0,3,");
    // Cell (2, 1) comes after the 16 one-digit entries of column 1, which take 32 characters.
    // Colours are written in decimal, so b becomes 11.
    EXPECT_EQ(t.substr(15 + 32, 3), "11,");
    // The last entry keeps its comma before the bracket.
    EXPECT_EQ(t.substr(t.size() - 5), "15,);");
    // The two-digit colours 11 and 15 add one character each to the 529 of a black picture.
    EXPECT_EQ(t.size(), 526u + 3 + 2);
    EXPECT_EQ(t.find('\n'), std::string::npos);
    EXPECT_EQ(t.find('\r'), std::string::npos);
}

// The output name is the typed name plus .INC, even after another extension, cut to 14 characters:
// eleven letters leave room for only .IN. The constant inside the file keeps the typed text whole,
// drive included.
TEST(IncFile, OutputNames) {
    struct Case {
        const char* typed;
        const char* output;
    } cases[] = {
        {"A:image1", "image1.INC"},  // the drive names the current directory
        {"pic.txt", "pic.txt.INC"},          {"abcdefghijk", "abcdefghijk.IN"},    {"abcdefghijkl", "abcdefghijkl.I"},
        {"abcdefghijklm", "abcdefghijklm."}, {"abcdefghijklmn", "abcdefghijklmn"}, {"", ".INC"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        run_keys(std::string("<Alt-C>") + c.typed + "<Enter>");
        std::string t = text(dir.read(c.output));
        EXPECT_EQ(t, "Const  " + std::string(c.typed) + " = ( " + zeros(256) + ");") << c.typed;
    }
}

TEST(IncFile, OverwriteQuestionOnTheOutputName) {
    TempDir dir;
    dir.write("pic", {'x'});  // the typed name itself exists: no question
    run_keys("<Alt-C>pic<Enter>");
    EXPECT_EQ(dir.read("pic.INC").size(), 529u);
    for (const char* no : {"n", "q", "N"}) {
        run_keys(std::string("5<Alt-C>pic<Enter>") + no);
        EXPECT_EQ(dir.read("pic.INC").size(), 529u) << no;
    }
    // The keys end before an answer, which leaves the question on the screen to be read.
    run_keys("5<Alt-C>pic<Enter>");  // still waiting at the question
    EXPECT_EQ(testing_support::text_row(23, 60, 69), "OverWrite?");
    run_keys("5<Alt-C>pic<Enter>y");
    // The first entry follows the 15 opening characters, so 5 there proves that the new picture
    // replaced the black one.
    EXPECT_EQ(text(dir.read("pic.INC")).substr(15, 2), "5,");
}

TEST(IncFile, PromptAndFailure) {
    TempDir dir;
    run_keys("<Alt-C>");
    EXPECT_EQ(testing_support::text_row(1, 1, 37), " Image Name? ( Example : \"A:image1\" )");
    // The fresh directory holds no nodir, so the output file cannot be created.
    run_keys("<Alt-C>nodir/pic<Enter>");
    EXPECT_EQ(testing_support::text_row(5, 1, 20), " Error is UnOpened G");
}

}  // namespace
