// The studio panel in the window, on a private X server with a window
// manager: the shelf's clicks against the program's own load, the question
// before changes are discarded, a file appearing on the shelf, the panel's
// key, and the onion skin over the display.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/convert/palette.h"
#include "host/studio/actions.h"
#include "host/window/studio_panel.h"
#include "platform/display.h"
#include "window/studio_window.h"

namespace {

using namespace studio_window;
using WindowStudio = StudioWindow;

// What the click typed is the load command and the file's name, nothing
// else; the program run headless on the journal ends in the same machine
// state as on those keys typed by hand.
TEST_F(WindowStudio, AClickOnAShelfPictureLoadsItAsTheProgramsOwnLoadCommand) {
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    write_bytes(dir_ / "disk" / "GREEN.GRA", gra_of_colour(10));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point green = find_square(10);
    ASSERT_GE(green.x, 0) << "no thumbnail of GREEN.GRA";
    click(green);
    std::string journal = journal_when("<Alt-G>GREEN.GRA<Enter>");
    ASSERT_EQ(journal, "<Alt-G>GREEN.GRA<Enter>");
    EXPECT_EQ(headless_screen(journal), headless_screen("<Alt-G>GREEN.GRA<Enter>"));
    host::Image want;
    std::string why;
    auto until = Clock::now() + 5s;
    std::string title;
    while ((title = x_.title(window_)).find("GREEN.GRA") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(title.find("\xE2\x80\x94 GREEN.GRA"), std::string::npos) << title;
}

TEST_F(WindowStudio, AChangedPictureIsDiscardedOnlyAfterTheUserSaysYes) {
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point red = find_square(12);
    ASSERT_GE(red.x, 0);
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    ASSERT_EQ(journal_when("5"), "5");
    auto until = Clock::now() + 5s;
    while (x_.title(window_).find("new picture *") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(x_.title(window_).find("new picture *"), std::string::npos) << x_.title(window_);
    click(red);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(journal_when("5", 500ms), "5") << "No: nothing typed, and the Escape never reached the program";
    click(red);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    EXPECT_EQ(journal_when("5<Alt-G>RED.GRA<Enter>"), "5<Alt-G>RED.GRA<Enter>");
}

TEST_F(WindowStudio, AFileAddedToTheFolderAppearsOnTheShelf) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    EXPECT_LT(find_square(14, 500ms).x, 0) << "no yellow picture yet";
    write_bytes(dir_ / "disk" / "SUN.GRA", gra_of_colour(14));
    EXPECT_GE(find_square(14).x, 0) << "the new file's thumbnail";
    fs::remove(dir_ / "disk" / "SUN.GRA");
    auto until = Clock::now() + 5s;
    while (find_square(14, 0ms).x >= 0 && Clock::now() < until) std::this_thread::sleep_for(20ms);
    EXPECT_LT(find_square(14, 0ms).x, 0) << "gone with the file";
}

// More files put more rows of thumbnails on the shelf and make the panel
// taller than the window: what is above them stays where a click expects it.
TEST_F(WindowStudio, ThePanelGrownPastTheWindowKeepsEveryRowInItsPlace) {
    write_bytes(dir_ / "disk" / "BLUE.GRA", gra_of_colour(9));
    write_bytes(dir_ / "disk" / "GREEN.GRA", gra_of_colour(10));
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point green = find_square(10);
    ASSERT_GE(green.x, 0);
    // Last by name, so on a row of their own; each moved in whole, so the
    // folder changes once for each. The panel grows past the window's
    // height, and its scroll bar, there from the start, takes no width
    // from the rows: nothing wraps anew.
    for (int k = 0; k < 6; ++k) {
        std::string name = "SUN" + std::to_string(k) + ".GRA";
        write_bytes(dir_ / name, gra_of_colour(14));
        fs::rename(dir_ / name, dir_ / "disk" / name);
    }
    ASSERT_GE(find_square(14).x, 0) << "the new files' thumbnails";
    std::this_thread::sleep_for(500ms);
    Point now = find_square(10, 0ms);
    EXPECT_EQ(now.x, green.x) << "GREEN.GRA's thumbnail stays where it was";
    EXPECT_EQ(now.y, green.y);
}

// The display keeps its size: the window grows and shrinks by the panel's width.
TEST_F(WindowStudio, ThePanelsKeyHidesAndShowsItAndTheChoiceIsRemembered) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    host::Image with_panel, without;
    ASSERT_GE(find_in_panel({24, 24, 28}, 30, 30).x, 0) << "the panel's strip is drawn";
    ASSERT_TRUE(x_.grab(window_, with_panel));
    ASSERT_NO_FATAL_FAILURE(type({"shift+F11"}));
    // A grab can fail while the window is being resized: only a grab of the
    // new size ends the wait.
    auto until = Clock::now() + 5s;
    while (!(x_.grab(window_, without) && without.width != with_panel.width) && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(without.width, with_panel.width - host::StudioPanel::kWidth);
    EXPECT_EQ(journal_when("", 300ms), "") << "the program never saw the key";
    EXPECT_EQ(read_text(dir_ / "config" / "mosaiko" / "panel.conf").substr(0, 8), "shown 0\n");
}

// The palette section open (as a setting remembered from an earlier run):
// its Save is its own button, not the picture's Save above it.
TEST_F(WindowStudio, ThePalettesSaveWritesTheRegistersColoursAsAFile) {
    fs::create_directories(dir_ / "config" / "mosaiko");
    std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "sections 8\n";
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point blue = find_square(1, 5s, 16);  // register 1's swatch, the first row's second
    ASSERT_GE(blue.x, 0) << "no palette section";
    // The file field and its Load and Save are a row below the second row of swatches.
    click({blue.x + 169, blue.y + 51});
    auto until = Clock::now() + 5s;
    while (!fs::exists(dir_ / "disk" / "machine.gpl") && Clock::now() < until) std::this_thread::sleep_for(20ms);
    std::vector<uint8_t> want;
    std::string why;
    ASSERT_TRUE(host::convert::format_palette(host::convert::Format::Gpl,
                                              host::studio::palette_of_registers(platform::default_palette()),
                                              "machine", want, why))
        << why;
    EXPECT_EQ(read_text(dir_ / "disk" / "machine.gpl"), std::string(want.begin(), want.end()));
    EXPECT_EQ(journal_when("", 300ms), "") << "the program was given nothing";
}

// The tool buttons are found from the chosen tool's (the pencil's) lit
// button: Flip H two rows below it, the mirror mode's at the end of the row
// after next. Each click is journalled as the host action its key gives.
TEST_F(WindowStudio, AToolButtonIsJournalledAsTheHostActionOfItsKey) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point pen = find_lit(28, 18);
    ASSERT_GE(pen.x, 0) << "no lit pencil button";
    click({pen.x + 11, pen.y + 92});
    EXPECT_EQ(journal_when("<FlipH>"), "<FlipH>");
    click({pen.x + 185, pen.y + 138});
    EXPECT_EQ(journal_when("<FlipH><Mirror-X>"), "<FlipH><Mirror-X>");
}

// The open picture of a numbered run shows the one before on the left of
// each cell and the one after on the right, faint over the display: in a
// row through the grid sixteen faint runs of the first, each followed by one
// of the third. A screenshot is the program's screen alone.
TEST_F(WindowStudio, TheOnionSkinLiesFaintOverEachCellAndNotInAScreenshot) {
    write_bytes(dir_ / "disk" / "F1.GRA", gra_of_colour(4));  // red
    write_bytes(dir_ / "disk" / "F2.GRA", gra_of_colour(0));
    write_bytes(dir_ / "disk" / "F3.GRA", gra_of_colour(2));  // green
    fs::create_directories(dir_ / "headless");
    fs::copy_file(dir_ / "disk" / "F2.GRA", dir_ / "headless" / "F2.GRA");
    fs::create_directories(dir_ / "config" / "mosaiko");
    std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "onion 1\n";
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"alt+g", "F", "2", "Return"}));
    ASSERT_EQ(journal_when("<Alt-G>F2<Enter>"), "<Alt-G>F2<Enter>");

    // A third of red (170, 0, 0) or green over black, give or take SDL's rounding.
    auto faint = [](const uint8_t* p) {
        auto near = [](int v) { return v >= 50 && v <= 62; };
        if (near(p[0]) && p[1] == 0 && p[2] == 0) return 'r';
        if (p[0] == 0 && near(p[1]) && p[2] == 0) return 'g';
        return '.';
    };
    std::string runs;  // the faint runs of the first row that has any, in order
    auto until = Clock::now() + 5s;
    do {
        host::Image window;
        runs.clear();
        if (!x_.grab(window_, window)) continue;
        const int display_width = window.width - host::StudioPanel::kWidth;
        for (int y = 0; y < window.height && runs.empty(); ++y) {
            char last = '.';
            for (int x = 0; x < display_width; ++x) {
                char c = faint(&window.rgb[3 * (static_cast<std::size_t>(y) * window.width + x)]);
                if (c != last && c != '.') runs += c;
                last = c;
            }
        }
        if (!runs.empty()) break;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < until);
    std::string want;
    for (int k = 0; k < 16; ++k) want += "rg";
    EXPECT_EQ(runs, want);
    EXPECT_TRUE(same_picture(screenshot(1), headless_screenshot("<Alt-G>F2<Enter>")));
}

}  // namespace
