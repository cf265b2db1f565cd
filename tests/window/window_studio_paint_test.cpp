// What the studio panel brings into the program when driven for real in the
// window: files dropped on it, a PNG clicked on the shelf, a palette file
// loaded, a step of the history clicked. Each is held against what the
// program's own keys, the headless runner or the converter make of the same.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/convert/palette.h"
#include "host/desk/input.h"
#include "host/script/script_actions.h"
#include "host/studio/actions.h"
#include "host/studio/settings.h"
#include "platform/display.h"
#include "window/studio_window.h"

namespace {

using namespace studio_window;
using WindowStudio = StudioWindow;

// A picture of many colours with a block of colour 13 that is ten pixels
// square, which its shelf thumbnail shows as a square the tests can find.
host::convert::Sprite many_colours() {
    host::convert::Sprite s;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) s.at(x, y) = x < 10 && y < 10 ? 13 : static_cast<uint8_t>((3 * x + 5 * y) % 13);
    return s;
}

bool not_empty(const std::string& text) { return !text.empty(); }

// A file from outside, a name the disk does not have: copied in as it is,
// shown on the shelf; the program is given no keys, and the journal holds
// the drop with the file's bytes.
TEST_F(WindowStudio, ADroppedPictureFileIsCopiedIntoTheFolderAndShownOnTheShelf) {
    fs::create_directories(dir_ / "outside");
    write_bytes(dir_ / "outside" / "SUN.GRA", gra_of_colour(14));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_LT(find_square(14, 300ms).x, 0) << "no yellow picture yet";
    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "SUN.GRA"}));
    EXPECT_EQ(disk_file("SUN.GRA"), read_text(dir_ / "outside" / "SUN.GRA"));
    EXPECT_GE(find_square(14).x, 0) << "its thumbnail";
    const std::string drop =
        host::action_text(host::desk::file_input(host::desk::Action::DropFile, "SUN.GRA", disk_file("SUN.GRA")));
    EXPECT_EQ(journal_when(drop), drop);
}

// A name the prompt cannot take: the file is taken under a name it can, as
// an upload to the page is, and the title names it.
TEST_F(WindowStudio, ADroppedFileWhoseNameCannotBeTypedIsTakenUnderOneThatCan) {
    fs::create_directories(dir_ / "outside");
    write_bytes(dir_ / "outside" / "My Sprite Picture.GRA", gra_of_colour(14));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "My Sprite Picture.GRA"}));
    const std::string said = "Uploaded My Sprite Picture.GRA as My Sprite.GRA.";
    const std::string title = title_saying(said);
    EXPECT_NE(title.find(said), std::string::npos) << title;
    EXPECT_GE(find_square(14).x, 0) << "its thumbnail";
    EXPECT_EQ(disk_file("My Sprite.GRA"), read_text(dir_ / "outside" / "My Sprite Picture.GRA"));
}

// The disk has the name in another case: No leaves its file alone, Yes
// writes the dropped file's bytes into it, under the disk's own name.
TEST_F(WindowStudio, ADroppedFileWhoseNameTheDiskHasInAnyCaseReplacesItOnlyAfterYes) {
    write_bytes(dir_ / "disk" / "red.gra", gra_of_colour(12));
    fs::create_directories(dir_ / "outside");
    write_bytes(dir_ / "outside" / "RED.GRA", gra_of_colour(10));
    const std::string before = read_text(dir_ / "disk" / "red.gra");
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_GE(find_square(12).x, 0);

    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "RED.GRA"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(read_text(dir_ / "disk" / "red.gra"), before) << "No";
    EXPECT_LT(find_square(10, 300ms).x, 0) << "No: no green picture on the shelf";
    const std::string declined = "Not uploaded: RED.GRA (the disk already has red.gra).";
    EXPECT_NE(title_saying(declined).find(declined), std::string::npos) << "the page's words";

    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "RED.GRA"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    EXPECT_GE(find_square(10).x, 0) << "Yes: the green picture on the shelf";
    EXPECT_EQ(read_text(dir_ / "disk" / "red.gra"), read_text(dir_ / "outside" / "RED.GRA"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "disk")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"red.gra"}) << "one file of the name";
    const std::string drop = host::action_text(
        host::desk::file_input(host::desk::Action::DropFile, "red.gra", read_text(dir_ / "outside" / "RED.GRA")));
    EXPECT_EQ(journal_when(drop), drop) << "the drop under the disk's name, and none of the question's keys";
}

// Two files of one drop whose names the disk has in another case: each is
// asked about in turn, the second question only once the first is answered,
// and the title says what became of both.
TEST_F(WindowStudio, EachFileOfADropThatWouldReplaceOneIsAskedAboutInTurn) {
    write_bytes(dir_ / "disk" / "red.gra", gra_of_colour(12));
    write_bytes(dir_ / "disk" / "blue.gra", gra_of_colour(9));
    fs::create_directories(dir_ / "outside");
    write_bytes(dir_ / "outside" / "RED.GRA", gra_of_colour(10));
    write_bytes(dir_ / "outside" / "BLUE.GRA", gra_of_colour(14));
    const std::string blue = read_text(dir_ / "disk" / "blue.gra");
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_GE(find_square(12).x, 0);

    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "RED.GRA", dir_ / "outside" / "BLUE.GRA"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));  // yes to RED.GRA
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));  // no to BLUE.GRA
    const std::string said = "Uploaded RED.GRA as red.gra. Not uploaded: BLUE.GRA (the disk already has blue.gra).";
    EXPECT_NE(title_saying(said).find(said), std::string::npos);
    EXPECT_EQ(read_text(dir_ / "disk" / "red.gra"), read_text(dir_ / "outside" / "RED.GRA"));
    EXPECT_EQ(read_text(dir_ / "disk" / "blue.gra"), blue);
}

// The panel hidden (as remembered from an earlier run): a drop that needs
// a question shows the panel, where the question can be seen and answered.
TEST_F(WindowStudio, ADropThatNeedsAQuestionWhileThePanelIsHiddenShowsThePanel) {
    write_bytes(dir_ / "disk" / "red.gra", gra_of_colour(12));
    fs::create_directories(dir_ / "outside");
    write_bytes(dir_ / "outside" / "RED.GRA", gra_of_colour(10));
    fs::create_directories(dir_ / "config" / "mosaiko");
    std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "shown 0\n";
    ASSERT_NO_FATAL_FAILURE(start_editor());
    host::Image hidden, shown;
    ASSERT_TRUE(x_.grab(window_, hidden));

    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "RED.GRA"}));
    auto until = Clock::now() + 5s;
    while (!(x_.grab(window_, shown) && shown.width != hidden.width) && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(shown.width, hidden.width + host::StudioPanel::kWidth) << "the panel is shown";
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    EXPECT_GE(find_square(10).x, 0) << "Yes: the green picture on the shelf";
    EXPECT_EQ(read_text(dir_ / "disk" / "red.gra"), read_text(dir_ / "outside" / "RED.GRA"));
}

// A PNG of twice the picture's size brought in by `bring_in`: the picture
// saved after it is the converter's reading of the PNG, byte for byte, and
// one undo gives back the blank picture the run started with.
class PngPaintedIn : public WindowStudio {
protected:
    void SetUp() override {
        WindowStudio::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        write_bytes(dir_ / "many.GRA", gra_of(many_colours()));
        converted({"--scale", "2", "many.GRA", "many.png"});
        want_ = converted({"--scale", "2", "many.png", "want.GRA"});
        ASSERT_FALSE(want_.empty());
        blank_ = headless_screenshot("");
    }

    void check(const std::function<void()>& bring_in) {
        ASSERT_NO_FATAL_FAILURE(start_editor());
        ASSERT_NO_FATAL_FAILURE(bring_in());
        std::string painted = journal_until(not_empty);
        ASSERT_FALSE(painted.empty()) << "nothing was typed";
        ASSERT_NO_FATAL_FAILURE(type({"ctrl+z"}));
        EXPECT_TRUE(same_picture(screenshot(1), blank_)) << "one undo takes all of it back";
        ASSERT_NO_FATAL_FAILURE(type({"ctrl+y", "alt+r", "p", "i", "c", "Return"}));
        EXPECT_EQ(disk_file("pic.GRA"), want_);
        EXPECT_EQ(journal_when(painted + "<Undo><Redo><Alt-R>pic<Enter>"), painted + "<Undo><Redo><Alt-R>pic<Enter>");
    }

    std::string want_;
    host::Image blank_;
};

TEST_F(PngPaintedIn, APngDroppedOnTheWindowIsPaintedInAsOneUndoStep) {
    check([this] { drop({dir_ / "many.png"}); });
}

// Each PNG is a whole picture, so of two dropped at once only the first is
// painted in, as on the page; the title says so of both, in the page's words.
TEST_F(PngPaintedIn, OfTwoPngsDroppedTogetherOnlyTheFirstIsPaintedIn) {
    write_bytes(dir_ / "red.GRA", gra_of_colour(12));
    converted({"--scale", "2", "red.GRA", "red.png"});
    check([this] {
        drop({dir_ / "many.png", dir_ / "red.png"});
        const std::string said = "Painted in many.png. Not painted in: red.png (one picture is painted in at a time).";
        EXPECT_NE(title_saying(said).find(said), std::string::npos);
    });
}

TEST_F(PngPaintedIn, APngClickedOnTheShelfIsPaintedInAsOneUndoStep) {
    fs::copy_file(dir_ / "many.png", dir_ / "disk" / "many.png");
    check([this] {
        Point thumbnail = find_square(13);
        ASSERT_GE(thumbnail.x, 0) << "no thumbnail of many.png";
        click(thumbnail);
    });
}

// Colours 1, 5 and 15 are ones the PC shows; colour 3 is near value 9. The
// keys for them are written out here as a user would type them.
TEST_F(WindowStudio, ThePalettesLoadSetsTheRegistersAsTheProgramsAltDKeysDo) {
    platform::PaletteRegisters registers = platform::default_palette();
    registers[1] = 12;
    registers[3] = 9;
    registers[5] = 14;
    registers[15] = 0;
    host::convert::Palette colours = host::studio::palette_of_registers(registers);
    colours[3].r = static_cast<uint8_t>(colours[3].r + 6);
    colours[3].b = static_cast<uint8_t>(colours[3].b - 6);
    std::vector<uint8_t> gpl;
    std::string why;
    ASSERT_TRUE(host::convert::format_palette(host::convert::Format::Gpl, colours, "mine", gpl, why)) << why;
    write_bytes(dir_ / "disk" / "machine.gpl", gpl);

    const std::string by_hand = "<Alt-D>1c<Alt-D>39<Alt-D>5e<Alt-D>f0";
    fs::path hand_registers = dir_ / "hand.pal";
    const host::Image want = headless_screenshot(by_hand, hand_registers.string());
    ASSERT_EQ(read_text(hand_registers), std::string(registers.begin(), registers.end())) << "the keys by hand";

    open_sections(host::studio::kSectionPalette);
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point blue = find_square(1, 5s, 16);  // register 1's swatch, the first row's second
    ASSERT_GE(blue.x, 0) << "no palette section";
    // The file field and its Load are a row below the second row of swatches.
    click({blue.x + 125, blue.y + 51});
    std::string typed = journal_until(not_empty);
    ASSERT_FALSE(typed.empty()) << "Load typed nothing";
    auto until = Clock::now() + 5s;
    std::string title;
    while ((title = x_.title(window_)).find("took the nearest") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    // (before F12 says its own news there)
    EXPECT_NE(title.find("colours 3 took the nearest"), std::string::npos) << title;
    EXPECT_TRUE(same_picture(screenshot(1), want));
    fs::path typed_registers = dir_ / "typed.pal";
    headless_screenshot(typed, typed_registers.string());
    EXPECT_EQ(read_text(typed_registers), read_text(hand_registers)) << "the journal: " << typed;
}

// Three paints of the cursor's cell make steps 1 to 3 after the blank step
// 0; the strip shows them newest first, the current one lit, a button's
// width and ImGui's spacing apart.
TEST_F(WindowStudio, AClickOnAHistoryStepGoesToItByThatManyUndosOrRedos) {
    open_sections(host::studio::kSectionHistory);
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"1", "2", "3"}));
    ASSERT_EQ(journal_when("123"), "123");
    constexpr int kButton = 32, kApart = kButton + 8;
    Point newest = find_lit(kButton - 1, kButton - 1);
    ASSERT_GE(newest.x, 0) << "no lit history step";
    auto step = [&](int n) { return Point{newest.x + (3 - n) * kApart, newest.y}; };

    struct Case {
        int step;
        std::string keys;     // the program's keys that make that step's picture
        std::string journal;  // what the click added
    };
    const Case cases[] = {
        {1, "1", "<Undo><Undo>"},
        {3, "123", "<Redo><Redo>"},
        {0, "", "<Undo><Undo><Undo>"},
        {2, "12", "<Redo><Redo>"},
    };
    std::string journal = "123";
    int shots = 0;
    for (const Case& c : cases) {
        click(step(c.step));
        journal += c.journal;
        EXPECT_EQ(journal_when(journal), journal) << "to step " << c.step;
        EXPECT_TRUE(same_picture(screenshot(++shots), headless_screenshot(c.keys))) << "the picture of step " << c.step;
    }
}

}  // namespace
