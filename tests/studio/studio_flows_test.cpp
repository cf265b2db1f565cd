// The shelf's file actions as the studio's core plans them for both faces,
// the window's panel and the page: the same question, the same words said,
// and the same disk after, for every action in one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/desk/disk_files.h"
#include "host/help/file_limits.h"
#include "host/studio/drop_report.h"
#include "host/studio/flows.h"
#include "support/machine.h"
#include "support/temp_dir.h"

namespace {

namespace studio = host::studio;
using testing_support::run_binary;
using testing_support::TempDir;

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StudioFlows, EachShelfFileActionAsksSaysAndLeavesTheDiskAsItsRowOfTheTableSays) {
    struct Case {
        studio::FileOp op;
        const char* name;
        const char* to;
        const char* question;
        const char* said;  // the done message, or the refusal
        std::vector<std::string> disk;
    };
    const Case cases[] = {
        {studio::FileOp::Duplicate,
         "SHIP.GRA",
         "COPY.GRA",
         "",
         "duplicated SHIP.GRA as COPY.GRA",
         {"COIN.GRA", "COPY.GRA", "SHIP.GRA"}},
        {studio::FileOp::Rename,
         "COIN.GRA",
         "MONEY.GRA",
         "Rename COIN.GRA to MONEY.GRA?",
         "renamed COIN.GRA to MONEY.GRA",
         {"MONEY.GRA", "SHIP.GRA"}},
        {studio::FileOp::Delete, "COIN.GRA", "", "Delete COIN.GRA from the disk?", "deleted COIN.GRA", {"SHIP.GRA"}},
        {studio::FileOp::Duplicate,
         "SHIP.GRA",
         "coin.gra",
         "",
         "the disk already has COIN.GRA",
         {"COIN.GRA", "SHIP.GRA"}},
        {studio::FileOp::Rename,
         "COIN.GRA",
         "A-NAME-TOO-LONG.GRA",
         "Rename COIN.GRA to A-NAME-TOO-LONG.GRA?",
         "A-NAME-TOO-LONG.GRA: the name has 19 characters; the editor takes at most 14",
         {"COIN.GRA", "SHIP.GRA"}},
        {studio::FileOp::Rename,
         "SHIP.GRA",
         "BOAT.GRA",
         "Rename SHIP.GRA to BOAT.GRA?",
         "SHIP.GRA is the picture being edited",
         {"COIN.GRA", "SHIP.GRA"}},
        {studio::FileOp::Delete,
         "SHIP.GRA",
         "",
         "Delete SHIP.GRA from the disk?",
         "SHIP.GRA is the picture being edited",
         {"COIN.GRA", "SHIP.GRA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + c.to);
        TempDir dir;
        dir.write("SHIP.GRA", {1});
        dir.write("COIN.GRA", {2});
        studio::PictureState editing;
        editing.file_closed(platform::dos::FileEvent::Read, "SHIP.GRA");
        studio::FilePlan plan = studio::file_plan(c.op, ".", c.name, c.to, editing);
        EXPECT_EQ(plan.question, c.question);
        // As each face carries it out: the refusal said, or the desk's action
        // carried out and the plan's words said.
        std::string said = plan.refusal ? plan.refusal->text : host::desk::carry_out_file_action(plan.action, ".");
        if (said.empty()) said = plan.done;
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(names_in("."), c.disk);
    }
}

// Palette files, exports and painted PNGs: the words both faces say, and
// the kind of each refusal, which is what the faces decide by.
TEST(StudioFlows, PalettesExportsAndPaintingSayTheSameWordsInBothFaces) {
    const platform::PaletteRegisters shown = platform::default_palette();
    const std::string gimp = "GIMP Palette\n";
    std::string sixteen = gimp;
    for (int k = 0; k < platform::kColourCount; ++k) {
        const platform::Rgb& c = platform::kRgbiColours[k];
        sixteen += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    }
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    studio::PaletteLoad same = studio::palette_load("pc.gpl", bytes(sixteen), shown);
    EXPECT_FALSE(same.refusal);
    EXPECT_EQ(same.keys, "") << "every register holds its colour already";
    EXPECT_EQ(same.said, "loaded pc.gpl");
    std::string off = sixteen;
    off.replace(off.find("0 0 170"), 7, "0 0 160");
    studio::PaletteLoad near = studio::palette_load("near.gpl", bytes(off), shown);
    EXPECT_EQ(near.said, "loaded near.gpl; colours 1 took the nearest the PC can show");
    struct Refused {
        const char* name;
        std::string text;
        studio::Problem kind;
        const char* said;
    };
    const Refused refused[] = {
        {"pc.txt", sixteen, studio::Problem::WrongKind, "pc.txt: a palette file is .gpl, .pal or .hex"},
        {"few.gpl", gimp + "1 2 3\n", studio::Problem::Unreadable, nullptr},
    };
    for (const Refused& r : refused) {
        studio::PaletteLoad load = studio::palette_load(r.name, bytes(r.text), shown);
        ASSERT_TRUE(load.refusal) << r.name;
        EXPECT_EQ(load.refusal->kind, r.kind) << r.name;
        if (r.said) EXPECT_EQ(load.refusal->text, r.said);
        else EXPECT_EQ(load.refusal->text.rfind(std::string(r.name) + ": ", 0), 0u) << load.refusal->text;
    }
    EXPECT_EQ(studio::palette_save("mine.hex", shown).said, "saved mine.hex");
    EXPECT_EQ(studio::palette_save("mine.doc", shown).refusal->kind, studio::Problem::WrongKind);
    EXPECT_EQ(studio::palette_save("mine.h", shown).said, "saved mine.h");

    studio::Sprite picture{};
    picture.pixels[0] = 4;
    studio::ExportPlan png = studio::png_export(picture, "sub\\SHIP.GRA", 2, -1);
    EXPECT_EQ(png.names, std::vector<std::string>{"SHIP.png"});
    EXPECT_EQ(png.said, "Exported export/SHIP.png.");
    EXPECT_EQ(studio::png_export(picture, "", 17, -1).refusal->text, "No PNG: the scale is 1 to 16.");
    EXPECT_EQ(studio::sheet_names({"WALK1.GRA", "WALK2.GRA"}, "SHIP.GRA"),
              (std::vector<std::string>{"WALK1_sheet.png", "WALK1_sheet.json"}));
    studio::ExportPlan sheet =
        studio::sheet_export({picture, picture}, {"WALK1.GRA", "WALK2.GRA"}, "walk1_sheet.png", "walk1_sheet.json", {});
    EXPECT_EQ(sheet.said, "Exported export/walk1_sheet.png and its JSON.");
    EXPECT_EQ(sheet.names, (std::vector<std::string>{"walk1_sheet.png", "walk1_sheet.json"}));
    EXPECT_EQ(studio::gif_export({}, "WALK1.gif", {}).refusal->text, "No GIF: no frames to export.");

    studio::Reading reading;
    reading.readable = true;
    reading.sprite = picture;
    reading.approximated = true;
    studio::Plan paint = studio::paint_plan("ship.png", reading, {}, {1, 1});
    EXPECT_NE(paint.keys, "");
    EXPECT_EQ(paint.note, "Painted in ship.png. Colours not in the palette took the nearest one.");
    EXPECT_EQ(studio::paint_plan("ship.png", reading, picture, {1, 1}).refusal->kind, studio::Problem::NothingToDo);
}

// Each file of one drop or upload, in turn: the first PNG within the size
// limit is painted in, a later one is not, and every other file, a PNG too
// large among them, goes to the disk, which refuses it by its size.
TEST(StudioFlows, OfADropOnlyTheFirstPngIsPaintedInAndEveryOtherFileGoesToTheDisk) {
    using studio::Landing;
    constexpr std::uintmax_t kMost = host::help::kMaxPictureFileBytes;
    struct Case {
        const char* name;
        std::uintmax_t size;
        bool painted_already;
        Landing landing;
    };
    const Case cases[] = {
        {"ship.png", 300, false, Landing::Paint},     {"SHIP.PNG", kMost, false, Landing::Paint},
        {"ship.png", 300, true, Landing::NotPainted}, {"ship.png", kMost + 1, false, Landing::Disk},
        {"ship.png", kMost + 1, true, Landing::Disk}, {"SHIP.GRA", 140, false, Landing::Disk},
        {"SHIP.GRA", 140, true, Landing::Disk},       {"ship.png.txt", 300, false, Landing::Disk},
        {"notes", 300, false, Landing::Disk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(studio::landing_of(c.name, c.size, c.painted_already), c.landing)
            << c.name << " of " << c.size << " bytes, painted already: " << c.painted_already;
    EXPECT_EQ(studio::not_painted("red.png"), "Not painted in: red.png (one picture is painted in at a time).");
}

// What one drop says, on either face: the PNGs first, then the disk's files
// in the drop's order; past kNamedUploads the files put on the disk are
// counted and only those not put there named. Files handed on to be put on
// the disk later (the window's, which its desk carries out) keep their place.
TEST(StudioFlows, ADropSaysWhatBecameOfItsPngsThenOfItsFilesAndCountsManyUploads) {
    const std::string refused = "Not uploaded: BIG.GRA (no picture file is over 1 MB).";
    auto uploaded = [](int n) { return "Uploaded F" + std::to_string(n) + ".GRA."; };
    struct Case {
        const char* what;
        int uploads;
        bool awaited;  // the uploads handed on, their words coming later
        const char* want;
    };
    std::string named = uploaded(1) + " " + refused;
    for (int n = 2; n <= static_cast<int>(studio::kNamedUploads); ++n) named += " " + uploaded(n);
    const std::string counted = "Uploaded " + std::to_string(studio::kNamedUploads + 1) + " files. " + refused;
    const Case cases[] = {
        {"as many uploads as are named", static_cast<int>(studio::kNamedUploads), false, named.c_str()},
        {"the same, their words coming later", static_cast<int>(studio::kNamedUploads), true, named.c_str()},
        {"one upload more than are named", static_cast<int>(studio::kNamedUploads) + 1, false, counted.c_str()},
        {"the same, their words coming later", static_cast<int>(studio::kNamedUploads) + 1, true, counted.c_str()},
    };
    for (const Case& c : cases) {
        studio::DropReport report;
        for (int n = 1; n <= c.uploads; ++n) {
            if (c.awaited) report.awaiting();
            else report.disk(uploaded(n), true);
            if (n == 1) report.disk(refused, false);
        }
        EXPECT_EQ(report.awaited(), c.awaited ? static_cast<std::size_t>(c.uploads) : 0U) << c.what;
        for (int n = 1; c.awaited && n <= c.uploads; ++n) report.came(uploaded(n), true);
        EXPECT_EQ(report.awaited(), 0U) << c.what;
        EXPECT_EQ(report.text(), c.want) << c.what;
    }

    studio::DropReport mixed;
    mixed.disk("Uploaded along.GRA.", true);
    mixed.painting("Painted in first.png.");
    mixed.painting(studio::not_painted("second.PNG"));
    mixed.awaiting();
    mixed.disk("Not uploaded: red.gra (the disk already has RED.GRA).", false);
    EXPECT_EQ(mixed.text(),
              "Painted in first.png. Not painted in: second.PNG (one picture is painted in at a time). "
              "Uploaded along.GRA. Not uploaded: red.gra (the disk already has RED.GRA).")
        << "a file still awaited says nothing yet";
    mixed.came("cannot write sun.gra: No space left on device", false);
    EXPECT_EQ(mixed.text(),
              "Painted in first.png. Not painted in: second.PNG (one picture is painted in at a time). "
              "Uploaded along.GRA. cannot write sun.gra: No space left on device Not uploaded: red.gra "
              "(the disk already has RED.GRA).");
    EXPECT_EQ(studio::DropReport().text(), "");
}

// A palette saved from either face is, byte for byte, the file the
// converter's --palette-out writes under the same name: a .h is a header
// and a .c a source file, a .s is GNU as and a .asm NASM.
TEST(StudioFlows, APaletteSavedAsSourceHasTheStyleItsExtensionSaysAsTheConverterWritesIt) {
    TempDir dir;
    const platform::PaletteRegisters shown = platform::default_palette();
    auto saved = [&](const char* name) {
        studio::PaletteSave save = studio::palette_save(name, shown);
        EXPECT_FALSE(save.refusal) << name << ": " << save.refusal->text;
        return std::string(save.bytes.begin(), save.bytes.end());
    };
    for (const char* name : {"mine.gpl", "mine.pal", "mine.hex", "mine.c", "mine.h", "mine.s", "mine.asm"}) {
        std::string err;
        ASSERT_EQ(run_binary({"convert", "--palette-out", name}, &err), 0) << name << ": " << err;
        std::vector<uint8_t> want = dir.read(name);
        EXPECT_EQ(saved(name), std::string(want.begin(), want.end())) << name;
    }
    EXPECT_NE(saved("mine.h"), saved("mine.c")) << "a header is not the source file";
    EXPECT_NE(saved("mine.s"), saved("mine.asm")) << "GNU as is not NASM";
}

}  // namespace
