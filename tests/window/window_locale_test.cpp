// Titles for a desktop whose character set is not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "host/window/window_locale.h"

namespace {

TEST(WindowLocale, AnAsciiTitleKeepsAsciiAndStandsInOneMarkForEachOtherCharacter) {
    struct Case {
        std::string utf8, ascii;
    } cases[] = {
        {"Mosaiko \xE2\x80\x94 ~/Mosaiko", "Mosaiko - ~/Mosaiko"},
        {"Mosaiko \xE2\x80\x94 /home/j\xC3\xBCrgen \xE2\x80\x94 saved pic.GRA",
         "Mosaiko - /home/j?rgen - saved pic.GRA"},
        {"a \xE2\x80\x93 b\xE2\x80\xA6 3\xC3\x97"
         "4",
         "a - b... 3x4"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xA8", "?? ?"},  // three and four bytes: one mark each
        {"bad \xFF\x80 end", "bad ? end"},                      // a stray byte and what follows it
        {"cut \xE2\x80", "cut ?"},                              // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(host::ascii_title(c.utf8), c.ascii) << c.utf8;
}

}  // namespace
