// Names uploaded files get on the page's disk: ones the editor's file prompt can type.
#include <gtest/gtest.h>

#include <string>

#include "host/studio/disk_names.h"

using host::kTypedNameMax;
using host::studio::disk_name_for;

namespace {

TEST(DiskNames, NamesThePromptTakesStayAsTheyAre) {
    for (const char* name : {"PIC.GRA", "a b.asc", "x", "SPRITE01.GFX", "12345678901234"})
        EXPECT_EQ(disk_name_for(name), name);
}

TEST(DiskNames, LongNamesAreCutKeepingTheirExtension) {
    struct Case {
        const char* uploaded;
        const char* want;
    } cases[] = {
        {"My Sprite Picture.GRA", "My Sprite.GRA"},
        {"abcdefghijklmnop", "abcdefghijklmn"},
        {"abcdefghijklmnop.gfx", "abcdefghij.gfx"},
        {"picture.version2.ASC", "picture.ve.ASC"},
        // An extension longer than a name could keep is cut with the rest.
        {"a.verylongextension", "a.verylongexte"},
    };
    for (const Case& c : cases) {
        std::string got = disk_name_for(c.uploaded);
        EXPECT_EQ(got, c.want) << c.uploaded;
        EXPECT_LE(got.size(), kTypedNameMax) << c.uploaded;
    }
}

TEST(DiskNames, CharactersThePromptCannotTypeOrTheDiskReadsAsPathsAreReplaced) {
    struct Case {
        const char* uploaded;
        const char* want;
    } cases[] = {
        {"caf\xC3\xA9.GRA", "caf_.GRA"},  // one character, two bytes
        {"a:b.GRA", "a_b.GRA"},           // not a drive
        {"dir/sub\\pic.GRA", "pic.GRA"},  // a path: the file's own name
        {".hidden", "_hidden"},
        {"  spaced  ", "spaced"},
        {"tab\there", "tab_here"},
        {"", "UPLOAD"},
        {"   ", "UPLOAD"},
    };
    for (const Case& c : cases) EXPECT_EQ(disk_name_for(c.uploaded), c.want) << c.uploaded;
}

}  // namespace
