// The studio's file actions on the file the user meant: the picture named as
// it was loaded, in a folder of the disk too; the shelf's Delete, Rename and
// Duplicate on a name's exact spelling; exports that ask before replacing
// and whose map names the file as written; and the file actions of a key
// script, which change the disk as the shelf does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/desk/disk_files.h"
#include "host/desk/input.h"
#include "host/script/script_actions.h"
#include "host/studio/actions.h"
#include "host/studio/exports.h"
#include "host/studio/file_ops.h"
#include "host/studio/picture_state.h"
#include "host/studio/shelf.h"
#include "support/program.h"
#include "support/sprites.h"
#include "support/temp_dir.h"

using namespace testing_support;
using host::convert::Format;
namespace fs = std::filesystem;
namespace studio = host::studio;

namespace {

// What an outcome says: empty when the action was done.
std::string text_of(const host::studio::Outcome& outcome) { return outcome ? outcome->text : ""; }

std::vector<uint8_t> gra_of(const Sprite& s) {
    host::convert::EditorMachine machine;
    return machine.write(Format::Gra, s, "");
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StudioFiles, APictureIsNamedAsTheProgramIsGivenItsFile) {
    TempDir dir;
    fs::create_directory("sub");
    const std::string here = fs::current_path().string();
    struct Case {
        std::string host_path;
        const char* name;
    };
    const Case cases[] = {
        {"PIC.GRA", "PIC.GRA"},
        {"sub/PIC.GRA", "sub\\PIC.GRA"},
        {"./sub/../sub/PIC.GRA", "sub\\PIC.GRA"},
        {here + "/sub/PIC.GRA", "sub\\PIC.GRA"},  // a save through a link gives the link's end
        {here + "/PIC.GRA", "PIC.GRA"},
        {"/elsewhere/PIC.GRA", ""},  // outside the disk: no name the program could be given
        {"../PIC.GRA", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(studio::disk_name_of(c.host_path), c.name) << c.host_path;
}

// A picture loaded from a folder of the disk is saved back there: the
// panel's Save types the name it was loaded as, asks first and answers the
// program's "OverWrite?", and the file of that name at the top is untouched.
TEST(StudioFiles, SaveWritesThePictureBackIntoTheFolderItWasLoadedFrom) {
    TempDir dir;
    fs::create_directory("sub");
    const Sprite top = random_sprite(1), inner = random_sprite(2), painted = random_sprite(3);
    dir.write("PIC.GRA", gra_of(top));
    dir.write("sub/PIC.GRA", gra_of(inner));
    studio::PictureState state;
    state.file_closed(platform::dos::FileEvent::Read, "sub/PIC.GRA");
    state.at_command_loop(inner);
    state.at_command_loop(painted);
    EXPECT_EQ(state.label(), "sub\\PIC.GRA *");
    EXPECT_TRUE(state.is_file("sub/PIC.GRA"));
    EXPECT_FALSE(state.is_file("PIC.GRA")) << "the shelf's file of the same name at the top is another";
    ASSERT_TRUE(studio::typed_name_exists(state.name()));
    studio::Plan plan = studio::save_plan(state, studio::typed_name_exists(state.name()));
    EXPECT_EQ(plan.question, "Replace sub\\PIC.GRA on the disk?");
    EXPECT_EQ(plan.keys, "<Alt-R>sub\\PIC.GRA<Enter>y");
    run_keys("<Alt-G>sub\\PIC.GRA<Enter>" + paint_keys(painted) + plan.keys);
    EXPECT_EQ(dir.read("sub/PIC.GRA"), gra_of(painted));
    EXPECT_EQ(dir.read("PIC.GRA"), gra_of(top));

    studio::PictureState deep;
    deep.file_closed(platform::dos::FileEvent::Read, "folder/deeper/PIC.GRA");
    EXPECT_TRUE(studio::save_plan(deep, true).refusal) << "longer than the prompt takes";
}

// ship.gra and SHIP.GRA are two files: each action takes the one it was
// given, whichever of them the folder lists first, and leaves the other.
TEST(StudioFiles, ShelfActionsTakeTheExactNameWhenTwoDifferOnlyInCase) {
    const std::vector<uint8_t> lower = gra_of(random_sprite(4)), upper = gra_of(random_sprite(5));
    struct Case {
        const char* what;
        std::function<std::string(const studio::PictureState&)> act;
        std::vector<std::string> left;
        const std::vector<uint8_t>* copy;  // what NEW.GRA holds after, if it is there
    };
    const Case cases[] = {
        {"delete ship.gra",
         [](const auto& s) { return text_of(studio::delete_file(".", "ship.gra", s)); },
         {"SHIP.GRA"},
         nullptr},
        {"delete SHIP.GRA",
         [](const auto& s) { return text_of(studio::delete_file(".", "SHIP.GRA", s)); },
         {"ship.gra"},
         nullptr},
        {"rename ship.gra",
         [](const auto& s) { return text_of(studio::rename_file(".", "ship.gra", "NEW.GRA", s)); },
         {"NEW.GRA", "SHIP.GRA"},
         &lower},
        {"rename SHIP.GRA",
         [](const auto& s) { return text_of(studio::rename_file(".", "SHIP.GRA", "NEW.GRA", s)); },
         {"NEW.GRA", "ship.gra"},
         &upper},
        {"duplicate ship.gra",
         [](const auto&) { return text_of(studio::duplicate_file(".", "ship.gra", "NEW.GRA")); },
         {"NEW.GRA", "SHIP.GRA", "ship.gra"},
         &lower},
        {"duplicate SHIP.GRA",
         [](const auto&) { return text_of(studio::duplicate_file(".", "SHIP.GRA", "NEW.GRA")); },
         {"NEW.GRA", "SHIP.GRA", "ship.gra"},
         &upper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("SHIP.GRA", upper);
        dir.write("ship.gra", lower);
        // The picture is another file of one of the names in another case.
        studio::PictureState state;
        state.file_closed(platform::dos::FileEvent::Read,
                          std::string(c.what).find("ship.gra") != std::string::npos ? "SHIP.GRA" : "ship.gra");
        EXPECT_EQ(c.act(state), "");
        EXPECT_EQ(names_in("."), c.left);
        for (const std::string& n : c.left) {
            if (n != "NEW.GRA") {
                EXPECT_EQ(dir.read(n), n == "ship.gra" ? lower : upper) << n;
            }
        }
        if (c.copy) {
            EXPECT_EQ(dir.read("NEW.GRA"), *c.copy);
        }
    }
    TempDir dir;
    dir.write("SHIP.GRA", upper);
    EXPECT_EQ(text_of(studio::delete_file(".", "ship.gra", {})), "ship.gra: no such file") << "a shelf name is exact";
    studio::PictureState editing;
    editing.file_closed(platform::dos::FileEvent::Read, "SHIP.GRA");
    EXPECT_NE(text_of(studio::delete_file(".", "SHIP.GRA", editing)), "") << "never the picture's own file";
    EXPECT_TRUE(dir.exists("SHIP.GRA"));
}

// Exports go into the export folder of the disk, made by the first: the
// folder has the sheet's name in another case, so the export asks first,
// and the sheet and its map are written under the folder's spelling, which
// the map names; a name the folder does not have is written as it is,
// unasked. The disk itself, where the shelf looks, gets no file.
TEST(StudioFiles, AnExportGoesIntoTheExportFolderAsksBeforeReplacingAndItsMapNamesTheFileAsWritten) {
    TempDir dir;
    dir.write("WALK1.GRA", {1});
    EXPECT_EQ(studio::export_files(".", {"SHIP.png"}).question, "") << "no export folder yet";
    std::vector<uint8_t> ship = {9};
    EXPECT_EQ(text_of(studio::write_exports(".", studio::export_files(".", {"SHIP.png"}), {ship}, false)), "");
    EXPECT_EQ(names_in("export"), std::vector<std::string>{"SHIP.png"}) << "the folder made for the first export";
    dir.write("export/walk1_sheet.png", {1, 2, 3});
    studio::ExportFiles files = studio::export_files(".", {"WALK1_sheet.png", "WALK1_sheet.json", "WALK1.gif"});
    EXPECT_EQ(files.names, (std::vector<std::string>{"walk1_sheet.png", "WALK1_sheet.json", "WALK1.gif"}));
    EXPECT_EQ(files.question, "Replace export/walk1_sheet.png on the disk?");
    std::vector<uint8_t> png;
    std::string json, why;
    ASSERT_TRUE(studio::export_sheet({random_sprite(1), random_sprite(2)}, {"WALK1.GRA", "WALK2.GRA"}, files.names[0],
                                     {}, png, json, why))
        << why;
    EXPECT_NE(json.find("\"image\": \"walk1_sheet.png\""), std::string::npos) << json;
    EXPECT_NE(text_of(studio::write_exports(".", files, {png, {json.begin(), json.end()}, {4}}, false)), "")
        << "not replaced without the question";
    EXPECT_EQ(dir.read("export/walk1_sheet.png"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(text_of(studio::write_exports(".", files, {png, {json.begin(), json.end()}, {4}}, true)), "");
    EXPECT_EQ(dir.read("export/walk1_sheet.png"), png);
    EXPECT_EQ(names_in("export"),
              (std::vector<std::string>{"SHIP.png", "WALK1.gif", "WALK1_sheet.json", "walk1_sheet.png"}));
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"WALK1.GRA", "export"}));
    studio::Shelf shelf;
    shelf.refresh(".");
    ASSERT_EQ(shelf.items().size(), 1u);
    EXPECT_EQ(shelf.items()[0].name, "WALK1.GRA") << "the shelf shows the picture only";

    // A file where the folder would be: refused with the reason, nothing written.
    TempDir other;
    other.write("export", {0});
    studio::Outcome blocked = studio::write_exports(".", studio::export_files(".", {"SHIP.png"}), {ship}, false);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->kind, studio::Problem::WriteFailed);
    EXPECT_EQ(blocked->text.rfind("cannot make the folder export of the disk", 0), 0u) << blocked->text;
}

// The same shelf actions and a drop, once through the studio's checks as
// the panel and the page do them and once as the file actions of a key
// script run headless: the same disk, and the program at a prompt meets
// none of them.
TEST(StudioFiles, AKeyScriptsFileActionsChangeTheDiskAsTheShelfDoes) {
    const std::vector<uint8_t> ship = gra_of(random_sprite(6)), coin = gra_of(random_sprite(7));
    const std::vector<uint8_t> dropped = gra_of(random_sprite(8));
    auto fresh = [&](TempDir& dir) {
        dir.write("ship.gra", ship);
        dir.write("SHIP.GRA", coin);
        dir.write("A-B%C.GRA", coin);
        fs::create_directory("out");
        dir.write("out/outside.GRA", dropped);
    };
    TempDir by_shelf;
    fresh(by_shelf);
    studio::PictureState none;
    std::vector<std::string> journal;
    auto checked = [&](const studio::Outcome& why, const host::desk::Input& action) {
        ASSERT_EQ(text_of(why), "");
        ASSERT_EQ(host::desk::carry_out_file_action(action), "");
        journal.push_back(host::action_text(action));
    };
    host::desk::Input a;
    checked(studio::duplicate_action(".", "ship.gra", "COPY.GRA", a), a);
    checked(studio::rename_action(".", "A-B%C.GRA", "B.GRA", none, a), a);
    checked(studio::delete_action(".", "SHIP.GRA", none, a), a);
    checked(studio::drop_action(".", "out/outside.GRA", false, a), a);  // copied under its own name
    checked(studio::rename_action(".", "outside.GRA", "OUT.GRA", none, a), a);
    std::string script;
    for (const std::string& j : journal) script += j;
    EXPECT_EQ(journal[1], "<RenameFile-A%2DB%25C.GRA-B.GRA>");
    EXPECT_EQ(journal[3].substr(0, 22), "<DropFile-outside.GRA-");

    TempDir replayed;
    fresh(replayed);
    fs::remove("out/outside.GRA");  // the drop brings its bytes with it
    EXPECT_EQ(run_keys(script), 3);
    EXPECT_EQ(names_in("."), names_in(by_shelf.path()));
    for (const std::string& n : names_in(".")) {
        if (n != "out") {
            EXPECT_EQ(replayed.read(n), by_shelf.read(n)) << n;
        }
    }

    TempDir at_prompt;
    fresh(at_prompt);
    const std::vector<std::string> before = names_in(".");
    run_keys("<Alt-R>" + script + "<Esc>");
    EXPECT_EQ(names_in("."), before) << "at a prompt a file action does nothing";
}

}  // namespace
