// The studio's previews, history strip, picture state, settings and help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "host/convert/editor_files.h"
#include "host/desk/runner.h"
#include "host/help/help.h"
#include "host/script/keyscript.h"
#include "host/studio/history_strip.h"
#include "host/studio/picture_state.h"
#include "host/studio/previews.h"
#include "host/studio/settings.h"
#include "platform/dos/doswatch.h"
#include "platform/halt.h"
#include "support/program.h"
#include "support/sprites.h"

using namespace testing_support;
namespace studio = host::studio;
namespace help = host::help;

namespace {

// Encodes through a fresh EditorMachine on each call, so the files the shelf tests put on the disk
// are real pictures that can be read back and compared.
std::vector<uint8_t> gra_of(const Sprite& s) {
    host::convert::EditorMachine machine;
    return machine.write(host::convert::Format::Gra, s, "");
}

TEST(StudioPreviews, TheTiledPreviewIsThePictureRepeatedThreeByThree) {
    Sprite s = random_sprite(21);
    studio::Picture t = studio::tiled(s);
    ASSERT_EQ(t.width, 48);
    ASSERT_EQ(t.height, 48);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx) {
            // Cuts one 16 by 16 block back out of the 48 by 48 picture: tile 2, 1 covers columns
            // 32 to 47 and rows 16 to 31. Comparing whole tiles names the one that is wrong.
            Sprite tile;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) tile.at(x, y) = t.at(16 * tx + x, 16 * ty + y);
            EXPECT_EQ(tile.pixels, s.pixels) << "tile " << tx << ", " << ty;
        }
}

TEST(StudioPreviews, TheAnimationShowsFrameKFromTimeKOverTheSpeedAndLoops) {
    struct Case {
        double seconds, fps;
        int frames, shown;
    };
    // The frame is the whole part of seconds times fps, modulo the count: 0.2499 s at 4 gives
    // 0.9996, still frame 0; 0.75 s gives 3, which wraps to 0 of 3; 10 s at 0.5 gives 5, so frame
    // 1 of 4. A count of zero must give 0 and not divide by it.
    const Case cases[] = {
        {0, 4, 3, 0},    {0.25, 4, 3, 1},   {0.2499, 4, 3, 0}, {0.5, 4, 3, 2},
        {0.75, 4, 3, 0}, {10.0, 0.5, 4, 1}, {3.0, 1, 1, 0},    {1.0, 4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(studio::frame_at(c.seconds, c.fps, c.frames), c.shown) << c.seconds << " s at " << c.fps;
}

TEST(StudioPreviews, ASequenceIsTheRunOfNumberedNamesWithTheLivePictureInItsOwnFrame) {
    TempDir dir;
    // The seed is only the name's length, so names of equal length hold the same picture. The four
    // frames of the run are overwritten below with pictures that can be told apart.
    for (const char* name :
         {"WALK1.GRA", "WALK2.GRA", "walk3.gra", "WALK10.GRA", "WALK1.GFX", "WALKER.GRA", "RUN1.GRA"})
        dir.write(name, gra_of(random_sprite(static_cast<unsigned>(std::string(name).size()))));
    // Each frame is filled with its own number, so a frame's pixels say which file it came from.
    dir.write("WALK2.GRA", gra_of(filled_sprite(2)));
    dir.write("walk3.gra", gra_of(filled_sprite(3)));
    dir.write("WALK10.GRA", gra_of(filled_sprite(10)));
    dir.write("WALK1.GRA", gra_of(filled_sprite(1)));
    studio::Shelf shelf;
    shelf.refresh(".");
    // The run is ordered by number, so WALK10 follows walk3 and not WALK1 as in a text sort. Case
    // does not split it, but another extension does, and WALKER.GRA has no number to join by.
    std::vector<std::string> seq = studio::sequence_of(shelf, "WALK2.GRA");
    EXPECT_EQ(seq, (std::vector<std::string>{"WALK1.GRA", "WALK2.GRA", "walk3.gra", "WALK10.GRA"}));
    // A name without a number is a sequence of itself alone, while a name not on the shelf has
    // none.
    EXPECT_EQ(studio::sequence_of(shelf, "WALKER.GRA"), std::vector<std::string>{"WALKER.GRA"});
    EXPECT_TRUE(studio::sequence_of(shelf, "GONE.GRA").empty());
    // What a sequence is called, as its sheet's tag names it.
    const std::pair<const char*, const char*> stems[] = {
        {"WALK1.GRA", "WALK"}, {"WALKER.GRA", "WALKER"}, {"sub\\RUN12.GRA", "RUN"}, {"7.GRA", "7"}, {"coin", "coin"}};
    // The folder, the extension and the trailing digits come off, except where the digits are the
    // whole name: 7.GRA stays 7 rather than becoming empty.
    for (auto [name, stem] : stems) EXPECT_EQ(studio::sequence_stem(name), stem) << name;

    // Differs from the fill of 2 stored in WALK2.GRA, so the check of frames[1] shows that the
    // unsaved picture took the place of the file.
    Sprite live = random_sprite(99);
    std::vector<Sprite> frames = studio::frames_of(shelf, seq, "WALK2.GRA", live);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].pixels, filled_sprite(1).pixels);
    EXPECT_EQ(frames[1].pixels, live.pixels);
    EXPECT_EQ(frames[3].pixels, filled_sprite(10).pixels);

    studio::Onion onion = studio::onion_of(shelf, seq, "WALK1.GRA");
    ASSERT_TRUE(onion.shown);
    EXPECT_EQ(onion.before.pixels, filled_sprite(10).pixels) << "wraps round as the animation loops";
    EXPECT_EQ(onion.after.pixels, filled_sprite(2).pixels);
    // A sequence of one frame has no neighbours to show, so there is no onion skin.
    EXPECT_FALSE(studio::onion_of(shelf, {"WALKER.GRA"}, "WALKER.GRA").shown);
}

TEST(StudioPreviews, TheShelfsNumberedRunsAreEveryRunOfTwoOrMoreFilesOnce) {
    TempDir dir;
    for (const char* name :
         {"WALK2.GRA", "walk1.gra", "WALK3.GRA", "RUN1.GFX", "RUN2.GFX", "RUN1.GRA", "ODD7.GRA", "SHIP.GRA"})
        dir.write(name, gra_of(random_sprite(static_cast<unsigned>(std::string(name).size()))));
    studio::Shelf shelf;
    shelf.refresh(".");
    using Run = std::vector<std::string>;
    // RUN1.GRA is left out because its only numbered neighbours are GFX files, and ODD7.GRA
    // because it stands alone. Within a run the order is by number, whatever the case of the name.
    EXPECT_EQ(studio::numbered_runs(shelf),
              (std::vector<Run>{Run{"RUN1.GFX", "RUN2.GFX"}, Run{"walk1.gra", "WALK2.GRA", "WALK3.GRA"}}));
}

TEST(StudioPreviews, TheOnionSkinsHalvesLieInsideTheCellsGridLines) {
    for (int j = 1; j <= 16; ++j)
        for (int i = 1; i <= 16; ++i) {
            // Cell i lies between the grid lines at 10 * i and 10 * (i + 1). The near edges must
            // be past their line, while right and bottom may equal the next line's coordinate: for
            // cell 1, left is at least 11 and right at most 20.
            studio::OnionCell c = studio::onion_cell(i, j);
            EXPECT_GT(c.left, 10 * i) << i << ", " << j;
            EXPECT_LT(c.left, c.mid);
            EXPECT_LT(c.mid, c.right);
            EXPECT_LE(c.right, 10 * (i + 1));
            EXPECT_GT(c.top, 10 * j);
            EXPECT_LT(c.top, c.bottom);
            EXPECT_LE(c.bottom, 10 * (j + 1));
        }
}

TEST(StudioHistory, TheStripFollowsStepsUndosRedosAndABranch) {
    Sprite a = filled_sprite(1), b = filled_sprite(2), c = filled_sprite(3), d = filled_sprite(4);
    studio::HistoryStrip strip;
    // The two numbers are how many steps can be undone and redone; the strip has to work out what
    // happened from how they and the picture change.
    strip.observe(0, 0, a);
    strip.observe(1, 0, b);
    strip.observe(2, 0, c);
    strip.observe(1, 1, b);  // an undo
    ASSERT_EQ(strip.steps().size(), 3u);
    EXPECT_EQ(strip.current(), 1u);
    EXPECT_EQ(strip.steps()[2].pixels, c.pixels);
    // Moves are counted from the current step, 1 here: negative for undos, positive for redos.
    EXPECT_EQ(strip.moves_to(0), -1);
    EXPECT_EQ(strip.moves_to(2), 1);
    strip.observe(2, 0, d);  // a new step drops the one that could be redone
    ASSERT_EQ(strip.steps().size(), 3u);
    EXPECT_EQ(strip.steps()[2].pixels, d.pixels);
    EXPECT_EQ(strip.steps()[1].pixels, b.pixels);
    // The counts are the same as in the call before, so only the changed picture tells that a step
    // was taken. The strip slides from a, b, d to b, d, a and keeps its length.
    strip.observe(2, 0, a);  // a full history dropped its oldest as it took this one
    ASSERT_EQ(strip.steps().size(), 3u);
    EXPECT_EQ(strip.steps()[0].pixels, b.pixels);
    EXPECT_EQ(strip.steps()[2].pixels, a.pixels);
}

// Hands the program one key a wait and tells the state each time the
// program is back at its command loop, as the window does.
class WatchingInputs : public host::desk::InputSource {
public:
    WatchingInputs(const std::string& script, studio::PictureState& state) : state_(state) {
        // A bad script is reported with EXPECT because ASSERT returns from the function, which a
        // constructor does not allow.
        host::KeyScriptError error;
        EXPECT_TRUE(host::parse_script_keys(script, keys_, error)) << error.message;
    }
    void more(host::desk::Desk& desk, bool) override {
        // Comes before the check for the end of the keys, so the effect of the last key is still
        // seen. While a prompt is open the state is told nothing.
        if (editor::AWAITINGCOMMAND) state_.at_command_loop(studio::shown_picture());
        // Switching the machine off is how a script ends, as the program would otherwise wait for
        // keys for ever.
        if (next_ == keys_.size()) throw platform::MachineOff{};
        desk.key(keys_[next_++]);
    }

private:
    studio::PictureState& state_;
    std::vector<platform::keyboard::Key> keys_;
    std::size_t next_ = 0;
};

std::string label_after(const std::string& script) {
    studio::PictureState state;
    // The watcher is a plain function pointer, so the lambda captures nothing and gets the state
    // back through the self pointer.
    platform::dos::set_file_watcher([](platform::dos::FileEvent e, const char* path,
                                       void* self) { static_cast<studio::PictureState*>(self)->file_closed(e, path); },
                                    &state);
    WatchingInputs inputs(script, state);
    host::run_on_desk(inputs, true, {});
    // The watcher holds the address of the local state, so it is removed before that state goes
    // out of scope.
    platform::dos::set_file_watcher(nullptr, nullptr);
    return state.label();
}

// The state as the program's own saves and loads report it through the DOS layer.
TEST(StudioPictureState, TheNameAndTheChangeMarkFollowTheProgramsSavesAndLoads) {
    TempDir dir;
    struct Case {
        const char* keys;
        const char* label;
    };
    // The rows share one folder and depend on their order: the third saves the ship.GRA that later
    // rows load. The mark compares pictures, not keys, so painting 0 and then c again clears it.
    const Case cases[] = {
        {"", "new picture"},
        {"c", "new picture *"},
        {"c<Alt-R>ship<Enter>", "ship.GRA"},
        {"c<Alt-R>boat<Enter>5", "boat.GRA *"},
        {"<Alt-G>ship.GRA<Enter>", "ship.GRA"},
        {"<Alt-G>ship.GRA<Enter>0", "ship.GRA *"},
        {"<Alt-G>ship.GRA<Enter>0c", "ship.GRA"},                     // painted back as it was saved
        {"<Alt-G>ship.GRA<Enter>5<Alt-C>SHIP<Enter>", "ship.GRA *"},  // an include export is not a save
        {"<Alt-G>ship.GRA<Enter><Alt-B>", "ship.GRA *"},
        {"<Alt-G>ship.GRA<Enter>5<Alt-A>boat<Enter>", "boat.ASC"},
        {"<Alt-G>missing.GRA<Enter>x", "new picture"},  // a failed load names nothing
    };
    for (const Case& c : cases) EXPECT_EQ(label_after(c.keys), c.label) << c.keys;
    studio::PictureState state;
    state.file_closed(platform::dos::FileEvent::Read, "ship.GRA");
    state.at_command_loop(random_sprite(1));
    // With the name forgotten, the next picture seen becomes the one to compare with, so a quite
    // different picture carries no change mark.
    state.forget_name();
    state.at_command_loop(filled_sprite(0));
    EXPECT_EQ(state.label(), "new picture");
}

TEST(StudioSettings, SettingsComeBackAsSavedAndABadFileGivesTheDefaults) {
    TempDir dir;
    studio::PanelSettings s;
    s.shown = false;
    s.tile_scale = 6;
    s.fps = 12.5;
    s.animate = true;
    s.onion = true;
    s.game_colours = true;
    s.sections = studio::kSectionPalette | studio::kSectionHelp;
    // Neither folder of the path exists in the new temporary folder, so saving has to make them.
    ASSERT_TRUE(studio::save_settings("conf/mosaiko/panel.conf", s));
    studio::PanelSettings back = studio::load_settings("conf/mosaiko/panel.conf");
    EXPECT_EQ(back.shown, false);
    EXPECT_EQ(back.tile_scale, 6);
    EXPECT_DOUBLE_EQ(back.fps, 12.5);
    EXPECT_TRUE(back.animate);
    EXPECT_TRUE(back.onion);
    EXPECT_TRUE(back.game_colours);
    EXPECT_EQ(back.sections, studio::kSectionPalette | studio::kSectionHelp);
    // The file reads "tile_scale 99" and then a line "x": the scale is brought down to the
    // maximum, and the line that means nothing does not spoil the one before it.
    dir.write("bad.conf", {'t', 'i', 'l', 'e', '_', 's', 'c', 'a', 'l', 'e', ' ', '9', '9', '\n', 'x', '\n'});
    EXPECT_EQ(studio::load_settings("bad.conf").tile_scale, studio::kMaxTileScale);
    EXPECT_TRUE(studio::load_settings("missing.conf").shown);
    ::setenv("XDG_CONFIG_HOME", "/some/config", 1);
    EXPECT_EQ(studio::settings_file(), "/some/config/mosaiko/panel.conf");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(StudioHelp, TheReadmeHoldsTheHelpReferenceAsThePanelShowsIt) {
    std::ifstream in(std::string(MOSAIKO_SOURCE_DIR) + "/README.md");
    std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The reference must stand in the README as one unbroken piece, so a change to the help text
    // needs the same change there; on failure the expected text is printed.
    EXPECT_NE(readme.find(help::help_markdown()), std::string::npos) << help::help_markdown();
    // The plain form drops the backquotes and turns the escaped bar into a bare one.
    EXPECT_EQ(help::help_plain("cursor keys, `\\|` `~`"), "cursor keys, | ~");
}

}  // namespace
