// The studio's shelf: what it lists, what each thumbnail shows against the
// editor's own load of the same file, and what it says of a file it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/palette.h"
#include "host/desk/savestate.h"
#include "host/studio/actions.h"
#include "host/studio/shelf.h"
#include "platform/keyboard.h"
#include "support/program.h"
#include "support/sprites.h"

using namespace testing_support;
using host::studio::Shelf;

namespace {

// Writes the sprite through a fresh EditorMachine on each call, so no state passes from one test
// file to the next. The tests use the result as the known good file of that format.
std::vector<uint8_t> editor_bytes(host::convert::Format f, const Sprite& s) {
    host::convert::EditorMachine machine;
    return machine.write(f, s, "");
}

// Keeps the shelf's own order, so a comparison with an expected list checks the sorting as well as
// which files are there.
std::vector<std::string> names_of(const Shelf& shelf) {
    std::vector<std::string> names;
    for (const auto& item : shelf.items()) names.push_back(item.name);
    return names;
}

// Upper and lower case are mixed in both names and extensions. A plain byte comparison would sort
// capitals first and give A.gfx, D.PNG, b.GRA, c.asc; the expected order puts D.PNG last, so the
// sort has to ignore case.
TEST(StudioShelf, ListsEveryPictureFileOfTheFolderByNameInAnyCaseAndNothingElse) {
    TempDir dir;
    Sprite s = random_sprite(3);
    dir.write("b.GRA", editor_bytes(host::convert::Format::Gra, s));
    dir.write("A.gfx", editor_bytes(host::convert::Format::Gfx, s));
    dir.write("c.asc", editor_bytes(host::convert::Format::Asc, s));
    dir.write("D.PNG", rgb_png_of(s, host::convert::machine_palette()));
    dir.write("notes.txt", {1, 2, 3});
    dir.write("SHIP.INC", {'x'});
    // A folder with a picture's extension must be left out, so the extension alone is not enough
    // to be listed. The relative path, like the "." given to refresh, relies on the TempDir being
    // the current directory.
    std::filesystem::create_directory("folder.GRA");
    Shelf shelf;
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_EQ(names_of(shelf), (std::vector<std::string>{"A.gfx", "b.GRA", "c.asc", "D.PNG"}));
}

// Each kind of picture file: its thumbnail, and the picture the program
// shows after the keys a click on it types.
TEST(StudioShelf, EachThumbnailIsWhatTheProgramShowsAfterLoadingTheFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    Sprite s = random_sprite(11);
    std::vector<uint8_t> png = rgb_png_of(s, host::convert::machine_palette());
    std::vector<uint8_t> gra = editor_bytes(host::convert::Format::Gra, s);
    // The header is two little-endian words, and a full sprite's 64 bits and 16 rows leave both
    // high bytes zero, so changing the low bytes is enough. The pixel data keeps its full length,
    // so the file holds more bytes than its new header asks for.
    gra[0] = 32;  // 32 bits by 8 rows: the top-left 8 x 8 only
    gra[2] = 8;
    const Case cases[] = {
        {"SHIP.GRA", editor_bytes(host::convert::Format::Gra, s)},
        {"CORNER.GRA", gra},
        {"SHIP.GFX", editor_bytes(host::convert::Format::Gfx, s)},
        {"SHIP.ASC", editor_bytes(host::convert::Format::Asc, s)},
        {"SHIP.PNG", png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case leaves exactly one file in it, which is why items()[0] is the
        // case's own file.
        TempDir dir;
        dir.write(c.name, c.bytes);
        Shelf shelf;
        shelf.refresh(".");
        ASSERT_EQ(shelf.items().size(), 1u);
        const auto& item = shelf.items()[0];
        ASSERT_TRUE(item.reading.readable) << item.reading.why;
        host::studio::PictureState state;
        // The plan is made for a default picture state and a picture filled with colour 0, and no
        // question is expected before loading over that.
        host::studio::Plan plan = host::studio::load_plan(item, state, filled_sprite(0), {1, 1});
        ASSERT_FALSE(plan.refusal) << plan.refusal->text;
        EXPECT_TRUE(plan.question.empty());
        // The program loads the file itself from the typed keys, and its preview is then compared
        // with the thumbnail. The two pictures come by different routes, so a decoding error in
        // one of them shows as a difference.
        run_keys(plan.keys);
        EXPECT_EQ(editor_preview().pixels, item.reading.sprite.pixels) << plan.keys;
    }
}

// The reasons are the converter's: the same file given to `mosaiko convert`
// fails with the same words.
TEST(StudioShelf, AFileThatCannotBeReadShowsTheConvertersReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> bad_header = editor_bytes(host::convert::Format::Gra, random_sprite(1));
    // Read as a little-endian word, the width becomes 0x7FFF, or 32767 bits.
    bad_header[0] = 0xFF;
    bad_header[1] = 0x7F;
    // SHORT.GRA has a sound header, 64 bits by 16 rows, which calls for 8 x 16 = 128 bytes of
    // pixels, but three follow. HEADER.GRA is the reverse: its data is whole and its width is
    // wrong.
    const Case cases[] = {
        {"SHORT.GRA", {0x40, 0, 0x10, 0, 1, 2, 3}}, {"HEADER.GRA", bad_header},
        {"SHORT.GFX", std::vector<uint8_t>(40, 0)}, {"SHORT.ASC", std::vector<uint8_t>(100, 0)},
        {"TEXT.PNG", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(c.name, c.bytes);
        Shelf shelf;
        shelf.refresh(".");
        ASSERT_EQ(shelf.items().size(), 1u);
        const auto& reading = shelf.items()[0].reading;
        EXPECT_FALSE(reading.readable);
        ASSERT_FALSE(reading.why.empty());
        std::string err;
        run_binary({"convert", c.name, "out.png"}, &err);
        // The search is for the file name, a colon and the shelf's reason in one piece, so any
        // change of wording on one side alone fails here.
        EXPECT_NE(err.find(std::string(c.name) + ": " + reading.why), std::string::npos) << err;
        host::studio::PictureState state;
        host::studio::Plan refused = host::studio::load_plan(shelf.items()[0], state, {}, {1, 1});
        // The same reason has to reach a click on the item: load_plan refuses and its text
        // contains the words the shelf shows.
        ASSERT_TRUE(refused.refusal);
        EXPECT_EQ(refused.refusal->kind, host::studio::Problem::Unreadable);
        EXPECT_NE(refused.refusal->text.find(reading.why), std::string::npos);
    }
}

TEST(StudioShelf, APngOfTheWrongSizeOrTooLargeIsRefusedAndOneOffThePaletteIsApproximated) {
    TempDir dir;
    PngLayout wide;
    wide.width = 20;
    // Colour type 0 is greyscale with one sample for each pixel, hence 20 x 16 samples below.
    wide.colour_type = 0;
    wide.samples.assign(20 * 16, 0);
    dir.write("WIDE.PNG", make_png(wide));
    // One byte more than 1 MiB. The zeros are not a PNG either, so the reason "too large" shows
    // that the size is judged before the contents.
    dir.write("HUGE.PNG", std::vector<uint8_t>((1 << 20) + 1, 0));
    auto palette = host::convert::machine_palette();
    // Only colour 4 is moved, so the sprite needs at least one pixel of that number for the
    // reading to count as approximated. The nearest match must still be 4, or the pixels compared
    // at the end would differ. The cast would wrap a green above 247.
    palette[4] = {palette[4].r, static_cast<uint8_t>(palette[4].g + 8), palette[4].b};  // near, not equal
    Sprite s = random_sprite(5);
    dir.write("NEAR.PNG", rgb_png_of(s, palette));
    Shelf shelf;
    shelf.refresh(".");
    const auto* wide_item = shelf.find("WIDE.PNG");
    ASSERT_NE(wide_item, nullptr);
    EXPECT_NE(wide_item->reading.why.find("wrong size: 20 x 16"), std::string::npos) << wide_item->reading.why;
    EXPECT_NE(shelf.find("HUGE.PNG")->reading.why.find("too large"), std::string::npos);
    const auto* near = shelf.find("NEAR.PNG");
    ASSERT_TRUE(near->reading.readable) << near->reading.why;
    EXPECT_TRUE(near->reading.approximated);
    EXPECT_EQ(near->reading.sprite.pixels, s.pixels);
}

TEST(StudioShelf, ReadingThumbnailsLeavesTheMachineAndItsWaitingKeysAsTheyWere) {
    TempDir dir;
    dir.write("SHIP.GRA", editor_bytes(host::convert::Format::Gra, random_sprite(9)));
    dir.write("SHIP.ASC", editor_bytes(host::convert::Format::Asc, random_sprite(10)));
    run_keys("c<Right>5<Alt-D>3e<Alt-G>");  // a painted picture, a changed register, at the name prompt
    host::desk::StateImage before, after;
    host::desk::capture_state(before);
    // The key is pushed after the first capture and is still waiting at the second, yet the two
    // images must be equal. Waiting keys are therefore no part of the comparison, and the keyboard
    // is checked by itself below.
    platform::keyboard::push({'x', 0x2D});
    Shelf shelf;
    shelf.refresh(".");
    // Proves that a file really was read between the two captures; without a reading, an unchanged
    // machine would show nothing.
    ASSERT_TRUE(shelf.items()[0].reading.readable);
    host::desk::capture_state(after);
    EXPECT_TRUE(before == after);
    ASSERT_FALSE(platform::keyboard::empty());
    EXPECT_EQ(platform::keyboard::pop().ch, 'x');
    EXPECT_TRUE(platform::keyboard::empty());
}

TEST(StudioShelf, ListingAgainSeesFilesAddedChangedAndGone) {
    TempDir dir;
    dir.write("A.GRA", editor_bytes(host::convert::Format::Gra, filled_sprite(1)));
    Shelf shelf;
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_FALSE(shelf.refresh(".")) << "nothing changed";
    dir.write("B.GRA", editor_bytes(host::convert::Format::Gra, filled_sprite(2)));
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_EQ(names_of(shelf), (std::vector<std::string>{"A.GRA", "B.GRA"}));
    // The new length of 3 bytes differs from the listed one, so this change shows even if the
    // file's time has not moved.
    dir.write("A.GRA", std::vector<uint8_t>(3, 0));
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_FALSE(shelf.find("A.GRA")->reading.readable);
    std::filesystem::remove("B.GRA");
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_EQ(names_of(shelf), (std::vector<std::string>{"A.GRA"}));
}

// A file's time may count whole seconds (the page's file system does): a
// file written again within the second, at the same size, is told apart by
// what it shows until its time is far enough behind the listing; after that
// its size and time alone are trusted, and it is not read again.
TEST(StudioShelf, AFileRewrittenInTheSameSecondAtTheSameSizeIsReadAgainUntilItsTimeIsSettled) {
    namespace fs = std::filesystem;
    using host::convert::Format;
    TempDir dir;
    dir.write("A.GRA", editor_bytes(Format::Gra, filled_sprite(1)));
    const fs::file_time_type second = fs::last_write_time("A.GRA");
    Shelf shelf;
    ASSERT_TRUE(shelf.refresh("."));
    const unsigned first = shelf.find("A.GRA")->version;
    dir.write("A.GRA", editor_bytes(Format::Gra, filled_sprite(2)));
    // Has to follow the write, which stamps the file with a new time. Size and time now equal the
    // listed ones, and the contents alone differ.
    fs::last_write_time("A.GRA", second);
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_EQ(shelf.find("A.GRA")->reading.sprite.pixels, filled_sprite(2).pixels);
    EXPECT_NE(shelf.find("A.GRA")->version, first) << "a page makes its thumbnail again";
    const unsigned second_version = shelf.find("A.GRA")->version;
    EXPECT_FALSE(shelf.refresh(".")) << "read again, but it shows the same";
    EXPECT_EQ(shelf.find("A.GRA")->version, second_version);

    // Two grains behind the first time is far enough for the next listing to mark the file
    // settled. That listing still reads it, because the time differs from the one it had listed.
    const fs::file_time_type long_ago = second - 2 * host::studio::kFileTimeGrain;
    dir.write("A.GRA", editor_bytes(Format::Gra, filled_sprite(3)));
    fs::last_write_time("A.GRA", long_ago);
    EXPECT_TRUE(shelf.refresh("."));
    EXPECT_TRUE(shelf.find("A.GRA")->settled);
    dir.write("A.GRA", editor_bytes(Format::Gra, filled_sprite(4)));
    fs::last_write_time("A.GRA", long_ago);
    EXPECT_FALSE(shelf.refresh(".")) << "a settled time and size are trusted";
    // The thumbnail stays at colour 3 although the file now holds colour 4: this is the accepted
    // price of not reading settled files again.
    EXPECT_EQ(shelf.find("A.GRA")->reading.sprite.pixels, filled_sprite(3).pixels);
}

// With no time to spare, each listing reads one file and leaves the others
// unread for the next, until every one is read as a listing without a budget reads it.
TEST(StudioShelf, AListingWithABudgetLeavesTheFilesItHadNoTimeForToTheNext) {
    TempDir dir;
    for (int k = 0; k < 3; ++k)
        dir.write("P" + std::to_string(k) + ".PNG", rgb_png_of(filled_sprite(k + 1), host::convert::machine_palette()));
    Shelf shelf;
    for (int listed = 1; listed <= 3; ++listed) {
        SCOPED_TRACE(listed);
        // A budget of zero must still let one file through, otherwise repeated listings would
        // never finish. Files not yet reached count as not readable, so the sum below equals the
        // number of listings made: 1, 2, then 3, when pending() turns false.
        EXPECT_TRUE(shelf.refresh(".", std::chrono::nanoseconds(0)));
        int read = 0;
        for (const auto& item : shelf.items()) read += item.reading.readable ? 1 : 0;
        EXPECT_EQ(read, listed);
        EXPECT_EQ(shelf.pending(), listed < 3);
    }
    EXPECT_FALSE(shelf.refresh(".", std::chrono::nanoseconds(0))) << "nothing changed";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(shelf.items()[k].reading.sprite.pixels, filled_sprite(k + 1).pixels);
}

}  // namespace
