// The panel's actions as the program's keys, run through the program itself:
// a save goes where the panel said it would, a palette file sets the
// registers, a painted picture is the picture, and exports equal the
// converter's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/desk/disk_files.h"
#include "host/desk/folder_names.h"
#include "host/desk/mouse.h"
#include "host/desk/runner.h"
#include "host/help/file_limits.h"
#include "host/script/keyscript.h"
#include "host/studio/actions.h"
#include "host/studio/exports.h"
#include "host/studio/file_ops.h"
#include "host/studio/previews.h"
#include "host/studio/shelf.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "support/program.h"
#include "support/sprites.h"

using namespace testing_support;
using host::convert::Format;
namespace studio = host::studio;

namespace {

// What an outcome says: empty when the action was done.
std::string text_of(const host::studio::Outcome& outcome) { return outcome ? outcome->text : ""; }

// Each call starts a fresh machine and has it write the sprite, so the tests get the bytes the
// editor itself would save, both for the files they place on the disk and for the bytes they
// expect back.
std::vector<uint8_t> gra_of(const Sprite& s) {
    host::convert::EditorMachine machine;
    return machine.write(Format::Gra, s, "");
}

// The order of the three calls matters. The read gives the picture its name, the first return to
// the command loop takes `saved` as what the file holds, and the second shows `now` as the present
// picture. Equal sprites give an unchanged picture, differing ones a changed picture whose label
// ends in " *".
studio::PictureState named(const std::string& name, const Sprite& saved, const Sprite& now) {
    studio::PictureState state;
    state.file_closed(platform::dos::FileEvent::Read, name);
    state.at_command_loop(saved);
    state.at_command_loop(now);
    return state;
}

// What the panel says the program will call the file, against the file the
// program makes when the name is typed at its save prompt.
TEST(StudioActions, TheNameShownBeforeASaveIsTheNameTheProgramUses) {
    // `used` is checked twice, against the panel's forecast and against the file the program
    // really makes. `clean` also settles two things: the name check reports no problem, and the
    // save plan is not refused.
    struct Case {
        const char* typed;
        Format format;
        const char* used;
        bool clean;  // given as it is, without a warning
    };
    // The limit is 14 characters with the extension. Ten letters and ".GRA" make exactly 14 and
    // pass whole; eleven make 15, so the last letter of the extension is lost.
    const Case cases[] = {
        {"ship", Format::Gra, "ship.GRA", true},
        {"ship", Format::Gfx, "ship.GFX", true},
        {"ship", Format::Asc, "ship.ASC", true},
        {"Ship.gra", Format::Gra, "Ship.gra", true},
        {"ABCDEFGHIJ", Format::Gra, "ABCDEFGHIJ.GRA", true},
        {"ABCDEFGHIJK", Format::Gra, "ABCDEFGHIJK.GR", false},        // cut to 14 after the extension
        {"ABCDEFGHIJKLMNOPQ", Format::Gra, "ABCDEFGHIJKLMN", false},  // 14 kept, no dot, so no extension
        {"ship.png", Format::Gra, "ship.png", false},                 // the .GRA bytes under another extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        studio::NameCheck check = studio::check_save_name(c.typed, c.format);
        EXPECT_EQ(check.used, c.used);
        EXPECT_EQ(check.problem.empty(), c.clean) << check.problem;
        EXPECT_EQ(!studio::save_as_plan(c.typed, c.format, false).refusal, c.clean);
        // Every case needs its own empty directory, because the listing below must hold the file
        // of this case and nothing else.
        TempDir dir;
        // The raw name is typed here, not the corrected one, and no plan is used: a plan would be
        // refused for the names that are not clean, and the program's own treatment of them would
        // go unseen.
        run_keys(studio::save_command(c.format) + c.typed + "<Enter>");
        std::vector<std::string> made;
        for (const auto& e : std::filesystem::directory_iterator(".")) made.push_back(e.path().filename().string());
        // Comparing the whole listing also shows that no second file was left under another
        // spelling or extension.
        EXPECT_EQ(made, std::vector<std::string>{c.used});
    }
    // These two names are checked only for a reported problem; the program is not run with them.
    EXPECT_FALSE(studio::check_save_name("", Format::Gra).problem.empty());
    EXPECT_FALSE(studio::check_save_name("a:b", Format::Gra).problem.empty());
}

// No keys are run in this test. The files are there to be found on the shelf, and the plans are
// compared as text.
TEST(StudioActions, LoadingAsksBeforeItDiscardsChangesAndTypesTheFormatsLoadCommand) {
    TempDir dir;
    dir.write("SHIP.GRA", gra_of(random_sprite(1)));
    {
        host::convert::EditorMachine machine;
        dir.write("SHIP.GFX", machine.write(Format::Gfx, random_sprite(1), ""));
    }
    dir.write("SHIP.ASC", std::vector<uint8_t>(512, 0));
    studio::Shelf shelf;
    shelf.refresh(".");
    Sprite blank = filled_sprite(0), drawn = random_sprite(2);
    // A state that has seen no file and a blank picture: nothing could be lost, so these three
    // plans show only which load command goes with which extension. The files share a stem, so the
    // shelf has to tell them apart by their full names.
    studio::PictureState fresh;
    EXPECT_EQ(studio::load_plan(*shelf.find("SHIP.GRA"), fresh, blank, {1, 1}).keys, "<Alt-G>SHIP.GRA<Enter>");
    EXPECT_EQ(studio::load_plan(*shelf.find("SHIP.GFX"), fresh, blank, {1, 1}).keys, "<Alt-L>SHIP.GFX<Enter>");
    EXPECT_EQ(studio::load_plan(*shelf.find("SHIP.ASC"), fresh, blank, {1, 1}).keys, "<Alt-M>SHIP.ASC<Enter>");

    studio::PictureState same = named("SHIP.GRA", drawn, drawn);
    EXPECT_EQ(same.label(), "SHIP.GRA");
    EXPECT_TRUE(studio::load_plan(*shelf.find("SHIP.GFX"), same, drawn, {1, 1}).question.empty());
    // The file held a blank picture and the present one is drawn. The star in the label and the
    // question before a load or a new picture come from the same difference, so they have to
    // appear together.
    studio::PictureState changed = named("SHIP.GRA", blank, drawn);
    EXPECT_EQ(changed.label(), "SHIP.GRA *");
    EXPECT_EQ(studio::load_plan(*shelf.find("SHIP.GFX"), changed, drawn, {1, 1}).question,
              "Discard the changes to SHIP.GRA?");
    EXPECT_EQ(studio::new_plan(changed).question, "Discard the changes to SHIP.GRA?");
    // The plan holds its keys even while it has a question, so whoever carries it out must have
    // the answer before typing them.
    EXPECT_EQ(studio::new_plan(changed).keys, "<Alt-B>");
}

TEST(StudioActions, AShelfNameTheProgramCannotTakeIsNotTyped) {
    TempDir dir;
    // This name has 20 characters. The disk can hold it and the shelf lists it, but the program's
    // prompt would cut it at 14 and look for a different file.
    dir.write("A-VERY-LONG-NAME.GRA", gra_of(random_sprite(1)));
    studio::Shelf shelf;
    shelf.refresh(".");
    // Stops the test here if the shelf is empty, since the next step takes the first item without
    // looking.
    ASSERT_EQ(shelf.items().size(), 1u);
    studio::PictureState state;
    studio::Plan plan = studio::load_plan(shelf.items()[0], state, {}, {1, 1});
    // A refused plan must have no keys at all, so that a caller who overlooks the refusal still
    // types nothing.
    EXPECT_TRUE(plan.keys.empty());
    ASSERT_TRUE(plan.refusal);
    EXPECT_NE(plan.refusal->text.find("at most 14"), std::string::npos) << plan.refusal->text;
}

// The program asks "OverWrite?" of an existing .GRA; the plan asks the panel's
// question first and answers the program's; the word-array save asks nothing.
TEST(StudioActions, SaveUnderTheLastNameReplacesTheFileOnlyThroughTheAnsweredQuestion) {
    TempDir dir;
    Sprite old_picture = random_sprite(1), new_picture = random_sprite(2);
    dir.write("SHIP.GRA", gra_of(old_picture));
    studio::PictureState state = named("SHIP.GRA", old_picture, new_picture);
    // With true the keys end in "y", the answer to the program's own question. With false, as in
    // the last check of this test, the "y" is left out, since there it would be typed as a command
    // of its own.
    studio::Plan plan = studio::save_plan(state, true);
    EXPECT_EQ(plan.question, "Replace SHIP.GRA on the disk?");
    EXPECT_EQ(plan.keys, "<Alt-R>SHIP.GRA<Enter>y");
    // The unqualified paint_keys is the tests' helper, not the studio's. The file is loaded first
    // and then painted over, so the program is in the situation that the state describes when the
    // plan's keys arrive.
    run_keys("<Alt-G>SHIP.GRA<Enter>" + paint_keys(new_picture) + plan.keys);
    // The new bytes show that the program's question was answered; had it been left open, the old
    // picture would still be in the file.
    EXPECT_EQ(dir.read("SHIP.GRA"), gra_of(new_picture));

    EXPECT_EQ(studio::save_plan(named("SHIP.ASC", old_picture, new_picture), true).keys, "<Alt-A>SHIP.ASC<Enter>");
    EXPECT_TRUE(studio::save_plan(studio::PictureState{}, false).refusal) << "no name yet";
    EXPECT_EQ(studio::save_plan(named("SHIP.GRA", old_picture, new_picture), false).keys, "<Alt-R>SHIP.GRA<Enter>");
}

TEST(StudioActions, APaintedPictureIsThePictureAndTypesOnlyTheCellsThatDiffer) {
    // Three cells are moved by 1, 3 and 5 modulo 16, so each surely differs from its start
    // whatever the random sprite holds: a 15 in the first cell becomes 0.
    Sprite start = random_sprite(4), wanted = start;
    wanted.at(0, 0) = static_cast<uint8_t>((start.at(0, 0) + 1) % 16);
    wanted.at(15, 15) = static_cast<uint8_t>((start.at(15, 15) + 3) % 16);
    wanted.at(7, 9) = static_cast<uint8_t>((start.at(7, 9) + 5) % 16);
    std::string keys = studio::paint_keys(wanted, start, {1, 1});
    std::vector<platform::keyboard::Key> typed;
    host::KeyScriptError error;
    // The script is parsed before counting because a key may be written with several characters,
    // as <Enter> is; counting letters in the text would give a wrong number.
    ASSERT_TRUE(host::parse_script_keys(keys, typed, error)) << error.message;
    int colour_keys = 0;
    for (const auto& k : typed) colour_keys += host::desk::colour_of_key(k) >= 0 ? 1 : 0;
    // One colour key for each changed cell. More would mean that cells already right were painted
    // again.
    EXPECT_EQ(colour_keys, 3);
    // The studio's keys move relative to the cursor they were told of, so the start must be
    // painted first and leave the cursor on (1, 1), as promised to paint_keys above.
    run_keys(paint_keys(start) + keys);
    EXPECT_EQ(editor_preview().pixels, wanted.pixels);
    // paint_keys of the tests ends with the cursor back on (1, 1)
    EXPECT_EQ(studio::paint_keys(wanted, wanted, {5, 5}), "");
    // The full case: the program starts with a blank picture, which is why the sprite filled with
    // 0 is given as the start.
    run_keys(studio::paint_keys(random_sprite(8), filled_sprite(0), {1, 1}));
    EXPECT_EQ(editor_preview().pixels, random_sprite(8).pixels);
}

// Hands the desk one batch a wait: a panel action's keys through
// type_keys, then whatever inputs follow, then no more.
class PanelInputs : public host::desk::InputSource {
public:
    // A script that does not parse is reported as a failure here, but the object is still built
    // and the run goes on with whatever keys were read.
    PanelInputs(std::string keys, std::vector<host::desk::Input> after) : after_(std::move(after)) {
        host::KeyScriptError error;
        EXPECT_TRUE(host::parse_script_keys(keys, keys_, error)) << error.message;
    }
    // The first call hands over all the action's keys together, which is what lets the desk treat
    // them as one step. Each later call gives one input, so an undo is not added until the desk
    // asks again.
    void more(host::desk::Desk& desk, bool) override {
        if (!typed_) {
            typed_ = true;
            return desk.type_keys(keys_);
        }
        // Turning the machine off is how the run ends once the inputs are used up; without the
        // throw the index would pass the end of the vector.
        if (next_ == after_.size()) throw platform::MachineOff{};
        desk.add(after_[next_++]);
    }

private:
    std::vector<platform::keyboard::Key> keys_;
    std::vector<host::desk::Input> after_;
    std::size_t next_ = 0;
    bool typed_ = false;
};

TEST(StudioActions, APanelActionsKeysAreOneUndoStepHoweverManyCommandsTheyRun) {
    TempDir dir;
    Sprite drawn = random_sprite(12);
    dir.write("SHIP.GRA", gra_of(random_sprite(13)));
    // The first action only paints. The second loads a file and then paints, so its painting
    // starts from the loaded sprite 13 and not from the blank picture. Both end with the same
    // drawing.
    const std::string actions[] = {
        studio::paint_keys(drawn, filled_sprite(0), {1, 1}),
        "<Alt-G>SHIP.GRA<Enter>" + studio::paint_keys(drawn, random_sprite(13), {1, 1}),
    };
    for (const std::string& keys : actions) {
        // Undo followed by redo must bring back the finished drawing, including what the load did
        // in the second action.
        PanelInputs redone(
            keys, {{host::desk::Action::Undo, host::desk::kUndoKey}, {host::desk::Action::Redo, host::desk::kRedoKey}});
        host::run_on_desk(redone, true, {});
        EXPECT_EQ(editor_preview().pixels, drawn.pixels) << "redone";
        // The same keys in a new run with a single undo. If the load or any painted cell were a
        // step of its own, the picture would stop somewhere between the drawing and the blank.
        PanelInputs undone(keys, {{host::desk::Action::Undo, host::desk::kUndoKey}});
        host::run_on_desk(undone, true, {});
        EXPECT_EQ(editor_preview().pixels, filled_sprite(0).pixels) << "one undo takes all of it back";
    }
}

TEST(StudioActions, APaletteFileSetsTheRegistersByTheProgramsOwnKeysTakingTheNearestColour) {
    std::string gpl = "GIMP Palette\nName: test\n";
    // Entries 10 and 14 repeat white and black, and entry 11 is a yellow that the PC does not
    // have. The rest are PC colours in their usual places.
    const int rgb[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},     {0, 170, 170},
                            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},    {170, 170, 170},
                            {85, 85, 85},  {85, 85, 255},  {255, 255, 255}, {250, 250, 5},
                            {255, 85, 85}, {255, 85, 255}, {0, 0, 0},       {255, 255, 255}};
    for (const auto& c : rgb)
        gpl += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    host::convert::Palette wanted{};
    std::string why;
    ASSERT_TRUE(host::convert::parse_palette(Format::Gpl, {gpl.begin(), gpl.end()}, wanted, why)) << why;
    // Two entries may share one value: 10 and 15 both become 15, 0 and 14 both become 0. Only
    // entry 11 counts as approximated, because the repeats are exact matches even though their
    // registers change.
    studio::PalettePlan plan = studio::palette_plan(wanted, platform::default_palette());
    EXPECT_EQ(plan.approximated, std::vector<int>{11});  // (250, 250, 5) is nearest yellow
    EXPECT_EQ(plan.values[11], 14);
    EXPECT_EQ(plan.values[10], 15);
    EXPECT_EQ(plan.values[14], 0);
    run_keys(plan.keys);
    // The registers are read from the display after the program has run the keys, so this tests
    // the typed commands and not just the plan's arithmetic.
    EXPECT_EQ(platform::display().palette, plan.values) << plan.keys;
    EXPECT_EQ(studio::palette_plan(wanted, plan.values).keys, "") << "nothing to set twice";
    // Going back from registers gives the PC's yellow, not the file's (250, 250, 5): the
    // approximation is not undone.
    auto colours = studio::palette_of_registers(plan.values);
    EXPECT_EQ(colours[11].r, platform::kRgbiColours[14].r);
}

TEST(StudioActions, APngExportIsByteForByteWhatTheConverterWrites) {
    TempDir dir;
    Sprite s = random_sprite(6);
    dir.write("SHIP.GRA", gra_of(s));
    struct Case {
        int scale;
        int transparent;
    };
    for (const Case c : {Case{1, host::convert::kNoTransparent}, Case{8, 0}, Case{16, 5}}) {
        SCOPED_TRACE(c.scale);
        std::vector<std::string> args = {"convert", "--scale", std::to_string(c.scale)};
        // Colour 0 can be the transparent one, so the test is for 0 or more; only a negative value
        // means that the option is left out.
        if (c.transparent >= 0) args.insert(args.end(), {"--transparent", std::to_string(c.transparent)});
        args.insert(args.end(), {"SHIP.GRA", "out.png"});
        ASSERT_EQ(run_binary(args), 0);
        std::vector<uint8_t> png;
        std::string why;
        ASSERT_TRUE(studio::export_png(s, c.scale, c.transparent, png, why)) << why;
        EXPECT_EQ(png, dir.read("out.png"));
    }
    std::vector<uint8_t> png;
    std::string why;
    // Scale 16 is accepted above and 17 is refused, which fixes the upper limit.
    EXPECT_FALSE(studio::export_png(s, 17, -1, png, why));
    // The export name drops the folder, swaps the extension for .png, and falls back on "picture"
    // when there is no name.
    EXPECT_EQ(studio::export_name("SHIP.GRA"), "SHIP.png");
    EXPECT_EQ(studio::export_name("sub\\SHIP.GRA"), "SHIP.png") << "a picture of a folder of the disk";
    EXPECT_EQ(studio::export_name(""), "picture.png");
}

// The sequence as the panel reads it from the shelf, written as a sheet with
// its map and as a GIF, against the converter run on the same files; two
// .GRA and an .ASC of one stem show the map's names made unique.
TEST(StudioActions, TheSequencesSheetMapWithItsTagAndGifAreByteForByteWhatTheConverterWrites) {
    TempDir dir;
    dir.write("WALK1.GRA", gra_of(random_sprite(1)));
    dir.write("WALK2.GRA", gra_of(random_sprite(2)));
    dir.write("WALK3.GRA", gra_of(random_sprite(3)));
    studio::Shelf shelf;
    shelf.refresh(dir.path());
    // Asking from the middle file must still give the whole run, beginning at WALK1.
    std::vector<std::string> run = studio::sequence_of(shelf, "WALK2.GRA");
    ASSERT_EQ(run, (std::vector<std::string>{"WALK1.GRA", "WALK2.GRA", "WALK3.GRA"}));
    std::vector<Sprite> frames = studio::frames_of(shelf, run, "", Sprite{});
    struct Case {
        int scale;
        int transparent;
        int fps;  // 0: the default speed
    };
    for (const Case c : {Case{1, host::convert::kNoTransparent, 0}, Case{4, 0, 8}, Case{16, 5, 3}}) {
        SCOPED_TRACE(c.scale);
        std::vector<std::string> args = {"convert",         "--scale",        std::to_string(c.scale),
                                         "--sheet",         "WALK_sheet.png", "--data",
                                         "WALK_sheet.json", "--gif",          "WALK.gif"};
        if (c.transparent >= 0) args.insert(args.end(), {"--transparent", std::to_string(c.transparent)});
        // A speed of 0 leaves the option out, so the converter uses its own default. The panel's
        // side is given 10.0 in that case, and equal GIFs show that the two defaults agree.
        if (c.fps > 0) args.insert(args.end(), {"--fps", std::to_string(c.fps)});
        // The sequence is the map's one tag, named after its stem.
        args.insert(args.end(), {"--tag", "WALK:0-2"});
        // The input files come last and in the order of the run, because that order is the order
        // of the frames on both sides.
        args.insert(args.end(), run.begin(), run.end());
        std::string err;
        ASSERT_EQ(run_binary(args, &err), 0) << err;
        studio::SequenceExport how{c.scale, c.transparent, c.fps > 0 ? static_cast<double>(c.fps) : 10.0};
        std::vector<uint8_t> png, gif;
        std::string json, why;
        // The sheet is given the same name as on the converter's command line, since the map's
        // text is compared as well as the image.
        ASSERT_TRUE(studio::export_sheet(frames, run, "WALK_sheet.png", how, png, json, why)) << why;
        EXPECT_EQ(png, dir.read("WALK_sheet.png"));
        std::vector<uint8_t> map = dir.read("WALK_sheet.json");
        EXPECT_EQ(json, std::string(map.begin(), map.end()));
        ASSERT_TRUE(studio::export_gif(frames, how, gif, why)) << why;
        EXPECT_EQ(gif, dir.read("WALK.gif"));
    }
    std::vector<uint8_t> out;
    std::string json, why;
    // An empty sequence is an error with a reason, not an empty GIF.
    EXPECT_FALSE(studio::export_gif({}, {}, out, why));
    EXPECT_EQ(why, "no frames to export");
    EXPECT_FALSE(studio::export_sheet(frames, run, "x.png", {17, -1, 4}, out, json, why));
    // The time of a frame is 1000 divided by the speed, in whole milliseconds: 1000 / 0.5 is 2000,
    // and 1000 / 3 is 333.33, which becomes 333.
    EXPECT_EQ(studio::frame_ms_at(0.5), 2000);
    EXPECT_EQ(studio::frame_ms_at(3), 333);
}

TEST(StudioActions, FileOperationsNeverTouchThePictureBeingEditedNorReplaceAName) {
    TempDir dir;
    dir.write("SHIP.GRA", {1});
    dir.write("COIN.GRA", {2});
    // The state spells the name in small letters while the disk has capitals, so the refusals
    // below hold only if the edited picture is recognised in any case.
    studio::PictureState state = named("ship.gra", {}, {});
    EXPECT_NE(text_of(studio::rename_file(".", "SHIP.GRA", "BOAT.GRA", state)), "");
    EXPECT_NE(text_of(studio::delete_file(".", "SHIP.GRA", state)), "");
    EXPECT_NE(text_of(studio::duplicate_file(".", "COIN.GRA", "ship.GRA")), "") << "a clash in any case";
    EXPECT_NE(text_of(studio::rename_file(".", "COIN.GRA", "COIN-WITH-A-LONG-NAME.GRA", state)), "");
    // Duplicating the edited picture is allowed, because its file is only read; renaming or
    // deleting it is not.
    EXPECT_EQ(text_of(studio::duplicate_file(".", "SHIP.GRA", "SHIP2.GRA")), "");
    EXPECT_EQ(dir.read("SHIP2.GRA"), std::vector<uint8_t>{1});
    EXPECT_EQ(text_of(studio::rename_file(".", "COIN.GRA", "MONEY.GRA", state)), "");
    EXPECT_FALSE(dir.exists("COIN.GRA"));
    EXPECT_EQ(dir.read("MONEY.GRA"), std::vector<uint8_t>{2});
    EXPECT_EQ(text_of(studio::delete_file(".", "MONEY.GRA", state)), "");
    EXPECT_FALSE(dir.exists("MONEY.GRA"));
    EXPECT_TRUE(dir.exists("SHIP.GRA"));
}

// One rule for a file brought onto the disk, dropped on the window or
// uploaded to the page: any file is taken, under a name the prompt can type,
// and one that would replace a file the disk has in any case is refused
// unless the user said yes.
TEST(StudioActions, ADroppedFileIsTakenUnderATypableNameAndAsksBeforeAClash) {
    TempDir dir;
    // The folder "disk" plays the program's disk, and the files beside it are the ones being
    // brought in. The one-byte contents tell afterwards which file ended up where.
    std::filesystem::create_directory("disk");
    dir.write("SHIP.GRA", {7});
    dir.write("note.txt", {1});
    dir.write("My Sprite Picture.GRA", {3});
    dir.write("disk/ship.gra", {8});
    EXPECT_EQ(text_of(studio::copy_into("disk", "note.txt", false)), "");
    EXPECT_EQ(dir.read("disk/note.txt"), std::vector<uint8_t>{1});
    // Beside ".GRA" there is room for 10 characters of the 14. The first ten here are "My Sprite "
    // with a space at the end, which is dropped, leaving "My Sprite.GRA".
    studio::Arrival renamed = studio::arrival_of("disk", "My Sprite Picture.GRA");
    EXPECT_EQ(renamed.name, "My Sprite.GRA");
    EXPECT_EQ(renamed.question, "") << "nothing to replace";
    EXPECT_EQ(renamed.done, "Uploaded My Sprite Picture.GRA as My Sprite.GRA.");
    EXPECT_EQ(text_of(studio::copy_into("disk", "My Sprite Picture.GRA", false)), "");
    EXPECT_EQ(dir.read("disk/My Sprite.GRA"), std::vector<uint8_t>{3});
    studio::Arrival clash = studio::arrival_of("disk", "SHIP.GRA");
    EXPECT_EQ(clash.question,
              "The disk already has ship.gra, which the name SHIP.GRA reaches. Replace it with SHIP.GRA?");
    EXPECT_EQ(clash.target, "ship.gra") << "written under the disk's own spelling";
    EXPECT_EQ(clash.done, "Uploaded SHIP.GRA as ship.gra.");
    // The refusal must carry the same text as the arrival's `declined`, so the user reads one
    // wording whether the clash was found beforehand or during the copy.
    studio::Outcome refused = studio::copy_into("disk", "SHIP.GRA", false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, studio::Problem::NameTaken);
    EXPECT_EQ(refused->text, clash.declined);
    // Still 8, the disk's own byte: the refused copy wrote nothing.
    EXPECT_EQ(dir.read("disk/ship.gra"), std::vector<uint8_t>{8});
    EXPECT_EQ(text_of(studio::copy_into("disk", "SHIP.GRA", true)), "");
    EXPECT_EQ(dir.read("disk/ship.gra"), std::vector<uint8_t>{7}) << "replaced under the disk's own spelling";
    EXPECT_FALSE(dir.exists("disk/SHIP.GRA"));
    // One byte over the limit, 1048576 + 1, is the smallest size that must be refused.
    dir.write("big.GRA", std::vector<uint8_t>(host::help::kMaxPictureFileBytes + 1, 0));
    studio::Outcome big = studio::copy_into("disk", "big.GRA", false);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->kind, studio::Problem::TooLarge);
    EXPECT_EQ(big->text, "Not uploaded: big.GRA (1048577 bytes; no picture file is over 1 MB).");
}

// Many files brought in at once: the disk's names read once find what a
// look at the disk finds, follow the files the upload itself wrote, and the
// desk checks a new name against them instead of reading the folder again.
TEST(StudioActions, AnUploadOfManyFilesFindsNamesAsTheDiskDoesFromOneReading) {
    TempDir dir;
    std::filesystem::create_directory("disk");
    // Two of these names differ only in case, so the test needs a file system that keeps them as
    // two files.
    for (const char* name : {"ship.gra", "Ship.GRA", "boat.GFX", "x.png"}) dir.write(std::string("disk/") + name, {1});
    host::desk::FolderNames names("disk");
    // The direct look at the disk is the measure here. The list has exact spellings, other cases,
    // names that are missing, and an empty name, ".." and a path, for which both ways must also
    // agree.
    for (const char* typed : {"ship.gra", "SHIP.GRA", "sHip.gra", "Ship.GRA", "BOAT.gfx", "boat.GFX", "X.PNG",
                              "none.GRA", "ship.gr", "", "..", "a/b"})
        EXPECT_EQ(names.found(typed), host::desk::name_in_any_case("disk", typed)) << typed;

    // SHIP.GRA fits two files and is neither of them exactly. Ship.GRA is taken, which comes first
    // in byte order because capitals sort before small letters.
    studio::Arrival clash = studio::arrival_of(names, "SHIP.GRA");
    EXPECT_EQ(clash.target, "Ship.GRA") << "the first spelling, as the disk is looked up";
    studio::Arrival first = studio::arrival_of(names, "Kite.GRA");
    ASSERT_EQ(first.found, "");
    host::desk::Input action;
    ASSERT_EQ(text_of(studio::arrival_action(first, "\x09", false, action)), "");
    ASSERT_EQ(host::desk::carry_out_file_action(action, "disk", &names), "");
    // The names were read before this file existed, so the upload has to add each name it writes;
    // the next arrival is looked up in the same object.
    names.add(first.target);
    EXPECT_EQ(dir.read("disk/Kite.GRA"), std::vector<uint8_t>{9});
    studio::Arrival second = studio::arrival_of(names, "KITE.GRA");
    EXPECT_EQ(second.found, "Kite.GRA") << "the upload's own file is on the disk now";
    // The yes is given here because the name is now taken; the new byte 10 must go to Kite.GRA and
    // not to a second file KITE.GRA.
    ASSERT_EQ(text_of(studio::arrival_action(second, "\x0a", true, action)), "");
    EXPECT_EQ(host::desk::carry_out_file_action(action, "disk", &names), "");
    EXPECT_EQ(dir.read("disk/Kite.GRA"), std::vector<uint8_t>{10}) << "replaced under its spelling";

    names.add("Late.GRA");  // as though it had been written while the upload read its names
    host::desk::Input late = host::desk::file_input(host::desk::Action::DropFile, "LATE.GRA", "\x01", "LATE.GRA");
    // Late.GRA is in the names but was never written to the folder, so the refusal can only come
    // from the names handed in.
    EXPECT_EQ(host::desk::carry_out_file_action(late, "disk", &names), "the disk already has Late.GRA");
    EXPECT_FALSE(dir.exists("disk/LATE.GRA"));
}

}  // namespace
