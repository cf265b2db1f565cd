// The sprite palette in the window, on a private X server with a window
// manager: remembered by the disk folder, it colours the shelf's thumbnails,
// the tiled preview and the animation's frame, and the exports are the
// converter's own with the same palette file; the game colours view lies
// over the grid and never in an F12 screenshot.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/convert/palette.h"
#include "host/studio/settings.h"
#include "host/studio/sprite_palette.h"
#include "host/window/studio_panel.h"
#include "window/studio_window.h"

namespace {

using namespace studio_window;

// A game's colours, none of them one of the PC's or of the panel's own.
host::convert::Palette game_palette() {
    host::convert::Palette p;
    for (int k = 0; k < 16; ++k)
        p[k] = {static_cast<uint8_t>(13 + 15 * k), static_cast<uint8_t>(233 - 13 * k),
                static_cast<uint8_t>(101 + 9 * k)};
    return p;
}

class WindowSpritePalette : public StudioWindow {
protected:
    // The disk holds WALK1.GRA (colour 12) and WALK2.GRA (colour 10), the
    // game's palette as a .gpl, and remembers it as its sprite palette.
    void SetUp() override {
        StudioWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        write_bytes(dir_ / "disk" / "WALK1.GRA", gra_of_colour(12));
        write_bytes(dir_ / "disk" / "WALK2.GRA", gra_of_colour(10));
        std::vector<uint8_t> gpl;
        std::string why;
        ASSERT_TRUE(host::convert::format_palette(host::convert::Format::Gpl, game_palette(), "game", gpl, why));
        write_bytes(dir_ / "disk" / "game.gpl", gpl);
        std::ofstream(dir_ / "disk" / host::studio::kSpritePaletteMemory) << "game.gpl\n";
    }

    void start_editor_with(const std::vector<std::string>& args, const std::string& settings) {
        fs::create_directories(dir_ / "config" / "mosaiko");
        std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << settings;
        start_editor_on_disk(args);
    }

    // A square of at least side x side pixels of the game's colour k in the panel.
    Point find_game_square(int k, int side) {
        const platform::Rgb c = game_palette()[k];
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        return find_in_panel(rgb, side - 1, side - 1);
    }

    // How many pixels of the display's part of the window show the game's colour k.
    int display_pixels_of(int k) {
        host::Image window;
        if (!x_.grab(window_, window)) return -1;
        const platform::Rgb c = game_palette()[k];
        int n = 0;
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width - host::StudioPanel::kWidth; ++x) {
                const uint8_t* p = &window.rgb[3 * (static_cast<std::size_t>(y) * window.width + x)];
                n += p[0] == c.r && p[1] == c.g && p[2] == c.b;
            }
        return n;
    }
};

// With WALK2.GRA open: its thumbnail and WALK1's in the game's colours, the
// tiled preview (96 pixels a side) in WALK2's, the animation's first frame
// (64 a side) in WALK1's; none of them in the PC's colours.
TEST_F(WindowSpritePalette, TheShelfTiledPreviewAndAnimationShowTheSpritePalettesColours) {
    using host::studio::kSectionPreviews, host::studio::kSectionShelf;
    ASSERT_NO_FATAL_FAILURE(
        start_editor_with({"WALK2.GRA"}, "sections " + std::to_string(kSectionShelf | kSectionPreviews) + "\n"));
    ASSERT_EQ(journal_when("<Alt-G>WALK2.GRA<Enter>"), "<Alt-G>WALK2.GRA<Enter>");
    EXPECT_GE(find_game_square(12, 40).x, 0) << "WALK1.GRA's thumbnail";
    EXPECT_GE(find_game_square(10, 90).x, 0) << "the tiled preview of WALK2.GRA";
    EXPECT_GE(find_game_square(12, 60).x, 0) << "the animation's first frame, WALK1.GRA";
    EXPECT_LT(find_square(12, 300ms, 40).x, 0) << "a thumbnail in the PC's colours";
    EXPECT_LT(find_square(10, 300ms, 40).x, 0) << "a thumbnail in the PC's colours";
    EXPECT_EQ(display_pixels_of(10), 0) << "the game colours view is off: the grid keeps the PC's colours";
}

// The Export section's buttons (as far below WALK1.GRA's thumbnail as the
// panel lays them out): the GIF, the sheet and the PNG in the export folder,
// byte for byte what the converter writes with --palette game.gpl.
TEST_F(WindowSpritePalette, TheExportsAreTheConvertersWithThePaletteFile) {
    using host::studio::kSectionExport, host::studio::kSectionShelf;
    ASSERT_NO_FATAL_FAILURE(
        start_editor_with({"WALK1.GRA"}, "sections " + std::to_string(kSectionShelf | kSectionExport) + "\n"));
    ASSERT_EQ(journal_when("<Alt-G>WALK1.GRA<Enter>"), "<Alt-G>WALK1.GRA<Enter>");
    Point red = find_game_square(12, 30);
    ASSERT_GE(red.x, 0) << "WALK1.GRA's thumbnail";
    // Each goes into the disk's export folder.
    click({red.x + kGifButton.x, red.y + kGifButton.y});
    const std::string gif = disk_file("export/WALK1.gif");
    click({red.x + kSheetButton.x, red.y + kSheetButton.y});
    const std::string sheet = disk_file("export/WALK1_sheet.png");
    click({red.x + kPngButton.x, red.y + kPngButton.y});
    const std::string png = disk_file("export/WALK1.png");
    EXPECT_EQ(png, converted({"--palette", "disk/game.gpl", "--scale", "8", "disk/WALK1.GRA", "want.png"}));
    EXPECT_EQ(sheet, converted({"--palette", "disk/game.gpl", "--scale", "8", "disk/WALK1.GRA", "disk/WALK2.GRA",
                                "--sheet", "sheet.png"}));
    EXPECT_EQ(gif, converted({"--palette", "disk/game.gpl", "--scale", "8", "--fps", "4", "disk/WALK1.GRA",
                              "disk/WALK2.GRA", "--gif", "want.gif"}));
    EXPECT_NE(png, converted({"--scale", "8", "disk/WALK1.GRA", "pc.png"})) << "not the PC's colours";
}

// The view on: the grid's cells show the game's colour over the display,
// and an F12 screenshot is the program's screen alone, the same as the
// headless runner's on the same keys.
TEST_F(WindowSpritePalette, TheGameColoursViewLiesOverTheGridAndNotInAScreenshot) {
    fs::create_directories(dir_ / "headless");
    fs::copy_file(dir_ / "disk" / "WALK1.GRA", dir_ / "headless" / "WALK1.GRA");
    ASSERT_NO_FATAL_FAILURE(start_editor_with({"WALK1.GRA"}, "game_colours 1\n"));
    ASSERT_EQ(journal_when("<Alt-G>WALK1.GRA<Enter>"), "<Alt-G>WALK1.GRA<Enter>");
    auto until = Clock::now() + 5s;
    int shown = 0;
    while ((shown = display_pixels_of(12)) < 256 * 8 * 8 && Clock::now() < until) std::this_thread::sleep_for(20ms);
    EXPECT_GE(shown, 256 * 8 * 8) << "every cell's inside, at least, in the game's colour 12";
    EXPECT_TRUE(same_picture(screenshot(1), headless_screenshot("<Alt-G>WALK1.GRA<Enter>")));
    EXPECT_GE(display_pixels_of(12), 256 * 8 * 8) << "still shown after the screenshot";
}

}  // namespace
