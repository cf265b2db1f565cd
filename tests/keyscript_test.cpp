// The headless runner's key scripts and command line.
#include <gtest/gtest.h>

#include <fstream>

#include "host/cli.h"
#include "host/keyscript.h"
#include "support/machine.h"
#include "platform/scancode.h"

using host::KeyScriptError;
using host::parse_key_script;
using platform::keyboard::Key;

namespace {

namespace scan = platform::scan;

// Stricter than what READKEY would tell apart: a printable character with the wrong scan code
// fails here too.
bool same(const Key& a, const Key& b) { return a.ch == b.ch && a.scan == b.scan && a.brk == b.brk; }

// Names are matched in any case, as <esc>, <BACKSPACE> and <f10> show. <Chr-41> gives the same key
// as a typed A, scan code included, while a line feed in the script stays character 10 and does
// not become the 13 of Enter.
TEST(KeyScript, NamedKeys) {
    struct Case {
        const char* text;
        Key key;
    } cases[] = {
        {"<Enter>", {13, scan::kEnter}},   {"<esc>", {27, scan::kEsc}},      {"<BACKSPACE>", {8, scan::kBackspace}},
        {"<Tab>", {9, scan::kTab}},      {"<lt>", {'<', 0x33}},      {"<Up>", {0, scan::kUp}},
        {"<Down>", {0, scan::kDown}},     {"<Left>", {0, scan::kLeft}},      {"<Right>", {0, scan::kRight}},
        {"<F1>", {0, scan::kF1}},       {"<f10>", {0, scan::kF10}},       {"<Shift-F1>", {0, scan::kShiftF1}},
        {"<Shift-F5>", {0, scan::kShiftF5}}, {"<Shift-F10>", {0, 0x5D}}, {"<Alt-Q>", {0, scan::kAltQ}},
        {"<alt-r>", {0, scan::kAltR}},    {"<Alt-A>", {0, scan::kAltA}},     {"<Alt-M>", {0, scan::kAltM}},
        {"<Alt-Z>", {0, 0x2C}},    {"<Ext-3A>", {0, scan::kRotationZero}},    {"<ext-f4>", {0, scan::kRightAlias}},
        {"<Chr-41>", {'A', 0x1E}}, {"<Chr-ff>", {0xFF, 0}},    {"<Ctrl-Break>", {0, 0, true}},
        {"a", {'a', 0x1E}},        {"|", {'|', 0x2B}},         {"\n", {'\n', 0x1C}},
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        KeyScriptError e;
        ASSERT_TRUE(parse_key_script(c.text, keys, e)) << c.text << ": " << e.message;
        ASSERT_EQ(keys.size(), 1u) << c.text;
        EXPECT_TRUE(same(keys[0], c.key)) << c.text << " gave " << int(keys[0].ch) << "/" << int(keys[0].scan);
    }
}

TEST(KeyScript, ErrorsNameTheKeyAndItsPosition) {
    struct Case {
        // A std::string with its length given, so that the row with a NUL in the middle keeps its
        // four bytes; a plain C string would end after ab.
        std::string text;
        std::size_t position;
        const char* mentions;
    } cases[] = {
        {"ab<Foo>", 3, "<Foo>"},     {"<Alt-1>", 1, "<Alt-1>"},   {"x<Ext-3>", 2, "<Ext-3>"},
        {"<Ext-GG>", 1, "<Ext-GG>"}, {"<F11>", 1, "<F11>"},       {"12<Enter", 3, "'<'"},
        {"<Chr-00>", 1, "<Chr-00>"}, {std::string("ab\0c", 4), 3, "NUL"},
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        // A fresh error for each row, so that a message left by the row before cannot satisfy the
        // checks.
        KeyScriptError e;
        EXPECT_FALSE(parse_key_script(c.text, keys, e)) << c.text;
        // Positions count from 1 and point at the opening <, so ab<Foo> gives 3. A name that is
        // never closed is also reported where it opened.
        EXPECT_EQ(e.position, c.position) << c.text;
        EXPECT_NE(e.message.find(c.mentions), std::string::npos) << e.message;
    }
}

TEST(CommandLine, BadOptionsAndKeysStopBeforeTheEditorStarts) {
    testing_support::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--keys"}, "--keys"},
        {{"--keys", "ab<Nope>", "--dump-screen", "s.bin"}, "position 3"},
        {{"--keys-file", "missing.txt"}, "missing.txt"},
        {{"--keys", "a", "--keys-file", "k.txt"}, "only one"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(testing_support::run_binary(c.args, &err), 2) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // The only line break must be the last character. Empty output would pass this line, since
        // both sides are then npos, but the check above has already failed on it.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    // The row with the bad key also asked for this dump, so its absence shows that the keys were
    // refused before a dump was written.
    EXPECT_FALSE(dir.exists("s.bin"));
}

TEST(CommandLine, KeysFileAndDumps) {
    testing_support::TempDir dir;
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the program reads it.
        std::ofstream("keys.txt") << "5<Alt-Q>yn";
    }
    // This script ends the program itself, which gives 0; the run further down whose keys give out
    // gives 3.
    EXPECT_EQ(testing_support::run_binary({"--keys-file", "keys.txt", "--dump-screen", "screen.bin",
                                           "--dump-palette", "pal.bin", "--screenshot", "shot.png"}),
              0);
    // Four banks of 8192 bytes, with the unused end of each bank included.
    EXPECT_EQ(dir.read("screen.bin").size(), 32768u);
    std::vector<uint8_t> pal = dir.read("pal.bin");
    ASSERT_EQ(pal.size(), 16u);
    // One byte for each colour, and after this script each entry still holds its own number.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pal[i], i);
    EXPECT_TRUE(dir.exists("shot.png"));
    // keys running out while the program waits: the dumps are still written
    EXPECT_EQ(testing_support::run_binary({"--keys", "5", "--dump-screen", "s2.bin"}), 3);
    EXPECT_EQ(dir.read("s2.bin").size(), 32768u);
    EXPECT_EQ(testing_support::run_binary({"--version"}), 0);
    EXPECT_EQ(testing_support::run_binary({"--help"}), 0);
}

}  // namespace
