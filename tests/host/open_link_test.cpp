// `mosaiko LINK`: a sprite link's pictures are written into the disk folder
// under names no file there has in any case, the first is loaded as a file
// named on the command line is, and a bad link writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_binary;
using testing_support::TempDir;

// A screen dump after these arguments and keys.
std::vector<uint8_t> screen_after(const TempDir& dir, std::vector<std::string> args, const std::string& keys) {
    args.insert(args.end(), {"--keys", keys, "--dump-screen", "screen.bin"});
    std::string err;
    EXPECT_EQ(run_binary(args, &err), 0) << err;
    std::vector<uint8_t> screen = dir.read("screen.bin");
    fs::remove("screen.bin");
    return screen;
}

std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Two pictures the program saved, a.GRA and b.GRA, and their link.
struct LinkedPictures {
    TempDir dir;
    std::string link;
    LinkedPictures() {
        std::string err;
        EXPECT_EQ(run_binary({"--keys", "5<Right>c<Down>e<Alt-R>a<Enter>9<Down><Down>3<Alt-R>b<Enter><Alt-Q>yn"}, &err),
                  0)
            << err;
        EXPECT_EQ(run_binary({"convert", "--link", "https://example.org/mosaiko/", "--fps", "4", "a.GRA", "b.GRA"},
                             &err, &link),
                  0)
            << err;
        if (!link.empty()) link.pop_back();  // its newline
    }
};

TEST(OpenLink, ThePicturesGoUnderFreeNamesAndTheFirstIsLoadedAsAFileIs) {
    LinkedPictures pics;
    fs::create_directory("disk");
    const std::vector<uint8_t> mine(140, 0), other(140, 7);
    pics.dir.write("disk/LINK01.GRA", mine);
    pics.dir.write("disk/link02.gra", other);
    std::vector<uint8_t> loaded = screen_after(pics.dir, {"--disk", "disk", pics.link}, "<Alt-Q>yn");
    EXPECT_EQ(names_in("disk"), (std::set<std::string>{"LINK01.GRA", "link02.gra", "LINK03.GRA", "LINK04.GRA"}));
    EXPECT_EQ(pics.dir.read("disk/LINK01.GRA"), mine) << "an existing file is never replaced";
    EXPECT_EQ(pics.dir.read("disk/link02.gra"), other) << "nor one whose name differs only in case";
    EXPECT_EQ(pics.dir.read("disk/LINK03.GRA"), pics.dir.read("a.GRA"));
    EXPECT_EQ(pics.dir.read("disk/LINK04.GRA"), pics.dir.read("b.GRA"));
    fs::copy_file("a.GRA", "disk/typed.GRA");
    EXPECT_EQ(loaded, screen_after(pics.dir, {"disk"}, "<Alt-G>typed.GRA<Enter><Alt-Q>yn"))
        << "the first picture is loaded by its load command";
    EXPECT_NE(loaded, screen_after(pics.dir, {"disk"}, "<Alt-Q>yn"));
    // Without a folder given the current one is the disk, and a save of the
    // loaded picture lands beside it.
    fs::current_path("disk");
    std::string err;
    EXPECT_EQ(run_binary({pics.link, "--keys", "<Alt-R>saved<Enter><Alt-Q>yn"}, &err), 0) << err;
    EXPECT_EQ(pics.dir.read("disk/LINK05.GRA"), pics.dir.read("a.GRA"));
    EXPECT_EQ(pics.dir.read("disk/LINK06.GRA"), pics.dir.read("b.GRA"));
    EXPECT_EQ(pics.dir.read("disk/saved.GRA"), pics.dir.read("a.GRA"));
}

// A link's palette is written beside the pictures and becomes the folder's
// sprite palette, which the studio then shows the sprites in.
TEST(OpenLink, ALinksPaletteBecomesTheDisksSpritePalette) {
    LinkedPictures pics;
    fs::create_directory("disk");
    pics.dir.write("disk/link01.gpl", std::vector<uint8_t>{'x'});
    std::string palette;
    for (int k = 0; k < 16; ++k) palette += "0a1b" + std::string(1, "0123456789abcdef"[k]) + "f";
    std::string err;
    EXPECT_EQ(run_binary({"--disk", "disk", pics.link + "&p=" + palette, "--keys", "<Alt-Q>yn"}, &err), 0) << err;
    // Each file takes the lowest number no file of its own kind has.
    EXPECT_EQ(names_in("disk"),
              (std::set<std::string>{"link01.gpl", "LINK01.GRA", "LINK02.GRA", "LINK02.GPL", "mosaiko-palette.txt"}));
    const std::vector<uint8_t> memory = pics.dir.read("disk/mosaiko-palette.txt");
    EXPECT_EQ(std::string(memory.begin(), memory.end()).substr(0, 10), "LINK02.GPL");
    std::string converted;
    EXPECT_EQ(run_binary({"convert", "--link", "https://example.org/mosaiko/", "--fps", "4", "--palette",
                          "disk/LINK02.GPL", "a.GRA", "b.GRA"},
                         &err, &converted),
              0)
        << err;
    EXPECT_NE(converted.find("&p=" + palette), std::string::npos) << converted;
}

TEST(OpenLink, ABadLinkWritesNothingAndIsRefusedWithStatus2) {
    LinkedPictures pics;
    const std::string base = pics.link.substr(0, pics.link.find('#') + 1);
    const std::string pictures = pics.link.substr(pics.link.find("s="), pics.link.find('&') - pics.link.find("s="));
    // A picture whose header the editor would not load: its width is 0x7FFF bits.
    std::string bad_header = pictures;
    bad_header.replace(2, 3, "__9");
    struct Case {
        std::string link;
        const char* says;
    };
    const Case cases[] = {
        {base + pictures.substr(0, 40) + "*" + pictures.substr(41), "not base64url"},
        {base + pictures + "AAAA", "not a whole number of .GRA files"},
        {base + bad_header, "picture 1 is not a .GRA the editor loads"},
        {base + pictures + "&fps=1000", "fps is a number from 1 to 100"},
        {base + pictures + "&p=00ff00", "the palette is 16 colours"},
        {base + pictures + "&p=" + std::string(9000, '0'), "over the 8192 a link may have"},
    };
    fs::create_directory("disk");
    pics.dir.write("disk/keep.GRA", std::vector<uint8_t>(140, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string err;
        EXPECT_EQ(run_binary({"--disk", "disk", c.link, "--keys", "5<Alt-R>made<Enter><Alt-Q>yn"}, &err), 2);
        EXPECT_EQ(err.rfind("mosaiko: cannot open the link: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_EQ(names_in("disk"), std::set<std::string>{"keep.GRA"});
    }
    std::string err;
    EXPECT_EQ(run_binary({"--disk", "disk", "a.GRA", pics.link, "--keys", "<Alt-Q>yn"}, &err), 2);
    EXPECT_NE(err.find("only one file may be opened"), std::string::npos) << err;
    EXPECT_EQ(names_in("disk"), std::set<std::string>{"keep.GRA"});
}

}  // namespace
