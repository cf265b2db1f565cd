// The studio panel's fields and layout in the window, on a private X server
// with a window manager: keys typed into a field stay there (Ctrl+A selects
// the field's text, a slider Ctrl+clicked into a field takes its value), the
// Save-as field names the picture after every load, save and New and a click
// into it selects that name, and the panel fits the smallest window: no row
// runs under its scroll bar anywhere from its top to its bottom, and its
// messages have a place of their own that nothing below moves for.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/studio/settings.h"
#include "window/studio_window.h"

namespace {

using namespace studio_window;

class WindowStudioPanel : public StudioWindow {
protected:
    void start_editor_on(const std::string& picture) { start_editor_on_disk({picture}); }

    // A point of the panel's strip, from its top left corner, in the window.
    Point in_panel(Point p) {
        host::Image window;
        EXPECT_TRUE(x_.grab(window_, window));
        return {window.width - host::StudioPanel::kWidth + p.x, p.y};
    }

    // The journal once it has stopped changing for a while: what the keys
    // and clicks given so far left in it.
    std::string settled_journal() {
        std::string last = journal_until([](const std::string&) { return true; }, 0ms);
        for (;;) {
            std::this_thread::sleep_for(400ms);
            std::string now = journal_until([](const std::string&) { return true; }, 0ms);
            if (now == last) return now;
            last = now;
        }
    }

    std::string journal_holding(const std::string& part) {
        return journal_until([&](const std::string& text) { return text.find(part) != std::string::npos; });
    }

    // The Save-as field where the panel lays it out: the first field's frame
    // from the panel's top, since the brush's row above it has none and every
    // section's fields lie below it. Found while nothing hovers over it or
    // types into it, which would light its frame.
    Point save_as_field() {
        Point found = find_box(kFieldFrame, kFieldBoxW, kFieldBoxH, false, 5s);
        EXPECT_GE(found.x, 0) << "no Save-as field in the panel";
        return found;
    }
    // The Save-as button, at the end of the field's row.
    Point save_as_button(Point field) { return {in_panel({kSaveAsButtonX, 0}).x, field.y}; }
    // The New button, on the header's row above the field's.
    Point new_button(Point field) { return {in_panel({kNewButtonX, 0}).x, field.y - kNewAboveField}; }

    // A box that fits in the Save-as field and in no other field above the sections.
    static constexpr int kFieldBoxW = 99, kFieldBoxH = 14;
    // The Save-as button from the strip's left edge.
    static constexpr int kSaveAsButtonX = 250;
    // The New button from the strip's left edge, and how far above the field's row.
    static constexpr int kNewButtonX = 22, kNewAboveField = 22;
    // The Export section's transparent slider, from the first thumbnail's
    // centre, with the Shelf and Export sections open.
    static constexpr Point kTransparentSlider{32, 155};
};

// COIN2 clicked on the shelf after COIN1 was opened: the field says COIN2,
// and Save as saves it again under that name. A click into the field selects
// the name, so COIN9 typed replaces it. Ctrl+A in the field selects its text
// again and never reaches the program (no <SelectAll> in the journal). New
// then empties the field.
TEST_F(WindowStudioPanel, TheSaveAsFieldNamesThePictureAfterEveryLoadSaveAndNewAndTypingReplacesTheSelection) {
    write_bytes(dir_ / "disk" / "COIN1.GRA", gra_of_colour(12));
    write_bytes(dir_ / "disk" / "COIN2.GRA", gra_of_colour(10));
    open_sections(host::studio::kSectionShelf);
    ASSERT_NO_FATAL_FAILURE(start_editor_on("COIN1.GRA"));
    std::string journal = "<Alt-G>COIN1.GRA<Enter>";
    ASSERT_EQ(journal_when(journal), journal);

    const Point field = save_as_field(), button = save_as_button(field);
    ASSERT_GE(field.x, 0);
    Point green = find_square(10);
    ASSERT_GE(green.x, 0) << "COIN2.GRA's thumbnail";
    click(green);
    journal += "<Alt-G>COIN2.GRA<Enter>";
    ASSERT_EQ(journal_when(journal), journal);
    std::this_thread::sleep_for(300ms);
    click(button);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));  // yes, replace it
    journal += "<Alt-R>COIN2<Enter>y";
    ASSERT_EQ(journal_when(journal), journal) << "saved under the name of the picture loaded, not COIN1";

    click(field);
    xdotool({"type", "--delay", "20", "COIN9"});
    click(button);
    journal += "<Alt-R>COIN9<Enter>";
    ASSERT_EQ(journal_when(journal), journal) << "the name typed replaced the one selected";
    EXPECT_FALSE(disk_file("COIN9.GRA").empty());

    click(field);
    ASSERT_NO_FATAL_FAILURE(type({"End", "ctrl+a"}));
    xdotool({"type", "--delay", "20", "ZAP"});
    click(button);
    journal += "<Alt-R>ZAP<Enter>";
    EXPECT_EQ(journal_when(journal), journal) << "Ctrl+A selected the field's text, and the program saw none of it";
    EXPECT_FALSE(disk_file("ZAP.GRA").empty());

    // New empties the field, whatever was typed into it, as on the page:
    // Save as then has no name to save under.
    click(field);
    xdotool({"type", "--delay", "20", "TYPED"});
    click(new_button(field));
    journal += "<Alt-B>";
    ASSERT_EQ(journal_when(journal), journal);
    std::this_thread::sleep_for(300ms);
    click(button);
    EXPECT_NE(title_saying("no name").find("no name"), std::string::npos);
    EXPECT_EQ(settled_journal(), journal) << "nothing saved under the name typed before New";
}

// The transparent slider Ctrl+clicked, then Ctrl+A, 0 and Enter: the value
// goes into the slider (the PNG exported then has colour 0 transparent) and
// none of the keys reaches the program or its journal.
TEST_F(WindowStudioPanel, KeysTypedIntoASliderCtrlClickedIntoAFieldNeverReachTheProgram) {
    write_bytes(dir_ / "disk" / "COIN1.GRA", gra_of_colour(12));
    open_sections(host::studio::kSectionShelf | host::studio::kSectionExport);
    ASSERT_NO_FATAL_FAILURE(start_editor_on("COIN1.GRA"));
    const std::string opened = "<Alt-G>COIN1.GRA<Enter>";
    ASSERT_EQ(journal_when(opened), opened);
    Point red = find_square(12);
    ASSERT_GE(red.x, 0) << "COIN1.GRA's thumbnail";
    host::Image before = screenshot(1);
    const std::string journal = settled_journal();

    xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(red.x + kTransparentSlider.x),
             std::to_string(red.y + kTransparentSlider.y)});
    std::this_thread::sleep_for(50ms);
    xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    std::this_thread::sleep_for(200ms);
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+a", "0", "Return"}));
    EXPECT_EQ(settled_journal(), journal) << "no key of the field's in the journal";
    EXPECT_TRUE(same_picture(screenshot(2), before)) << "nothing painted";

    click({red.x + kPngButton.x, red.y + kPngButton.y});
    std::string png = disk_file("export/COIN1.png");
    ASSERT_EQ(png.substr(0, 4), "\x89PNG");
    EXPECT_NE(png.find("tRNS"), std::string::npos) << "the slider took 0: colour 0 is transparent";
}

// The smallest window the window manager allows, every section open and a
// shelf of many files: scrolled from top to bottom by the wheel, no row of
// the panel runs past the width inside its scroll bar. Where one does, the
// last pixels before the clip edge show the widget, where the same place on
// the left shows the panel's own background (or a header, which spans both).
TEST_F(WindowStudioPanel, NothingIsClippedInTheSmallestWindowFromThePanelsTopToItsBottom) {
    for (int k = 1; k <= 12; ++k)
        write_bytes(dir_ / "disk" / ("WALK" + std::to_string(k) + ".GRA"), gra_of_colour(static_cast<uint8_t>(k)));
    open_sections(host::studio::kSectionShelf | host::studio::kSectionPreviews | host::studio::kSectionExport |
                  host::studio::kSectionPalette | host::studio::kSectionHistory | host::studio::kSectionHelp |
                  host::studio::kSectionTools);
    ASSERT_NO_FATAL_FAILURE(start_editor_on("WALK1.GRA"));
    ASSERT_EQ(journal_when("<Alt-G>WALK1.GRA<Enter>"), "<Alt-G>WALK1.GRA<Enter>");
    xdotool({"windowsize", std::to_string(window_), "1", "1"});
    std::this_thread::sleep_for(500ms);
    // ImGui's own measures: the window's padding, its scroll bar, and the
    // clip edge half the padding inside the scroll bar.
    constexpr int kPadding = 8, kScrollBar = 14;
    constexpr int kLeft = kPadding - 2, kRight = host::StudioPanel::kWidth - kScrollBar - kPadding / 2 - 2;

    host::Image shown;
    ASSERT_TRUE(x_.grab(window_, shown));
    ASSERT_LE(shown.height, 300) << "the window is at its smallest";
    Point over = in_panel({150, shown.height / 2});
    xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(over.x), std::to_string(over.y)});
    std::vector<uint8_t> last;
    int screens = 0;
    for (; screens < 200; ++screens) {
        std::this_thread::sleep_for(150ms);
        ASSERT_TRUE(x_.grab(window_, shown));
        if (shown.rgb == last) break;
        const int x0 = shown.width - host::StudioPanel::kWidth;
        for (int y = 0; y < shown.height; ++y) {
            const uint8_t* l = &shown.rgb[3 * (static_cast<std::size_t>(y) * shown.width + x0 + kLeft)];
            const uint8_t* r = &shown.rgb[3 * (static_cast<std::size_t>(y) * shown.width + x0 + kRight)];
            ASSERT_TRUE(l[0] == r[0] && l[1] == r[1] && l[2] == r[2])
                << "a row clipped at the panel's edge, " << y << " pixels from the top of scroll position " << screens;
        }
        last = shown.rgb;
        xdotool({"click", "5"});
    }
    EXPECT_GT(screens, 5) << "the panel scrolled through more than its window's height";
    EXPECT_LT(screens, 200) << "the panel's bottom was reached";
}

// The panel's messages have a place of their own: the shelf's thumbnail
// stays where it is while the editor is at a prompt (the panel says it
// waits), once the prompt is gone, and while the Save-as field holds a name
// the panel finds a problem with.
TEST_F(WindowStudioPanel, AMessageOfThePanelMovesNothingBelowIt) {
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    ASSERT_NO_FATAL_FAILURE(start_editor_on("RED.GRA"));
    ASSERT_EQ(journal_when("<Alt-G>RED.GRA<Enter>"), "<Alt-G>RED.GRA<Enter>");
    Point red = find_square(12);
    ASSERT_GE(red.x, 0);
    const Point field = save_as_field();
    ASSERT_GE(field.x, 0);
    auto still_there = [&](const char* when) {
        std::this_thread::sleep_for(400ms);
        Point now = find_square(12, 1s);
        EXPECT_EQ(now.x, red.x) << when;
        EXPECT_EQ(now.y, red.y) << when;
    };
    ASSERT_NO_FATAL_FAILURE(type({"alt+r"}));
    still_there("at the save prompt");
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    still_there("back at the command loop");
    click(field);
    xdotool({"type", "--delay", "20", "A.B.C.D.E.F.G.H"});
    still_there("with a name too long for the editor");
}

}  // namespace
