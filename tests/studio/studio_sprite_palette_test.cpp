// The sprite palette: chosen from the disk's palette files and remembered in
// the folder, refused with the count of a wrong file, the colours the studio
// shows and writes sprites in, PNGs coming in by its exact colours, and the
// game colours view's layer over the editing screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/screen/grid.h"
#include "host/convert/editor_files.h"
#include "host/convert/png_io.h"
#include "host/display/render.h"
#include "host/studio/exports.h"
#include "host/studio/game_colours.h"
#include "host/studio/picture_state.h"
#include "host/studio/shelf.h"
#include "host/studio/sprite_palette.h"
#include "support/program.h"
#include "support/sprites.h"
#include "support/temp_dir.h"

using namespace testing_support;
namespace studio = host::studio;
using host::convert::Format;
using host::convert::Palette;

namespace {

// A game's palette, none of whose colours the PC shows: colour k is
// (15k + 3, 200 - 11k, 7k + 40).
Palette game_palette() {
    // At k = 15 the colour is (228, 35, 145), so no channel leaves the range of a byte and the
    // casts lose nothing. Red rises by 15 at each step, so the sixteen colours differ in red
    // alone, which the layer test relies on.
    Palette p;
    for (int k = 0; k < 16; ++k)
        p[k] = {static_cast<uint8_t>(15 * k + 3), static_cast<uint8_t>(200 - 11 * k), static_cast<uint8_t>(7 * k + 40)};
    return p;
}

// A failure is reported with EXPECT because gtest's ASSERT macros return without a value and
// cannot be used in a function that returns one. The caller then gets whatever bytes were written.
std::vector<uint8_t> palette_file(Format f, const Palette& p) {
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_TRUE(host::convert::format_palette(f, p, "game", bytes, why)) << why;
    return bytes;
}

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// A PNG strip of the palette, one 8 x 8 cell per colour.
std::vector<uint8_t> strip_png(const Palette& p) {
    // Colour type 2 takes three samples for each pixel, pushed row by row. The cell comes from x /
    // 8, so x = 17 falls in cell 2 and takes colour 2.
    PngLayout layout;
    layout.width = 128;
    layout.height = 8;
    layout.colour_type = 2;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 128; ++x) layout.samples.insert(layout.samples.end(), {p[x / 8].r, p[x / 8].g, p[x / 8].b});
    return make_png(layout);
}

std::vector<uint8_t> gra_of(const Sprite& s) {
    host::convert::EditorMachine machine;
    return machine.write(Format::Gra, s, "");
}

TEST(StudioSpritePalette, EachPaletteFileOfTheDiskCanBeChosenAndTheFolderRemembersIt) {
    TempDir dir;
    dir.write("game.gpl", palette_file(Format::Gpl, game_palette()));
    dir.write("game.pal", palette_file(Format::JascPal, game_palette()));
    dir.write("game.hex", palette_file(Format::HexPal, game_palette()));
    dir.write("strip.png", strip_png(game_palette()));
    dir.write("SHIP.PNG", rgb_png_of(random_sprite(2), host::convert::machine_palette()));
    dir.write("notes.txt", text("16 colours"));
    EXPECT_EQ(studio::palette_files("."), (std::vector<std::string>{"game.gpl", "game.hex", "game.pal", "strip.png"}))
        << "a sprite's PNG is not a palette";
    for (const char* name : {"game.gpl", "game.pal", "game.hex", "strip.png"}) {
        SCOPED_TRACE(name);
        // The choice writes the folder's memory, and remembered_sprite_palette below gets the
        // palette back from the folder alone. Each round replaces the name left by the round
        // before.
        studio::SpritePaletteChoice choice = studio::choose_sprite_palette(".", name);
        ASSERT_FALSE(choice.refusal) << choice.refusal->text;
        EXPECT_EQ(choice.palette.name, name);
        EXPECT_TRUE(studio::same_colours(choice.palette.colours, game_palette()));
        EXPECT_EQ(choice.said, std::string("Sprite palette: ") + name + ".");
        std::string why;
        studio::SpritePalette back = studio::remembered_sprite_palette(".", why);
        EXPECT_EQ(back.name, name);
        EXPECT_TRUE(studio::same_colours(back.colours, game_palette()));
        EXPECT_EQ(why, "");
    }
    // None: the memory goes, and the folder remembers no palette.
    studio::SpritePaletteChoice none = studio::choose_sprite_palette(".", "");
    ASSERT_FALSE(none.refusal);
    EXPECT_FALSE(none.palette.chosen());
    // The memory file is removed, not left behind without a name. A folder that has no memory is
    // an ordinary case, so the lookup below gives no palette and no reason.
    EXPECT_FALSE(dir.exists(studio::kSpritePaletteMemory));
    std::string why;
    EXPECT_FALSE(studio::remembered_sprite_palette(".", why).chosen());
    EXPECT_EQ(why, "");
}

TEST(StudioSpritePalette, AWrongFileIsRefusedWithItsCountAndNothingChanges) {
    TempDir dir;
    dir.write("game.hex", palette_file(Format::HexPal, game_palette()));
    // A good choice comes first, so that there is a memory for the refusals to leave alone. Its
    // bytes are kept and compared after each case.
    ASSERT_FALSE(studio::choose_sprite_palette(".", "game.hex").refusal);
    std::vector<uint8_t> memory = dir.read(studio::kSpritePaletteMemory);
    std::string eight;
    // The same colour eight times still counts as 8, so the count in the message is of entries and
    // not of different colours.
    for (int k = 0; k < 8; ++k) eight += "102030\n";
    dir.write("eight.hex", text(eight));
    dir.write("ship.txt", text("102030\n"));
    // The message is the start of the refusal's text, not all of it: for gone.gpl the words after
    // the name are left open.
    struct Case {
        const char* name;
        studio::Problem kind;
        const char* message;
    };
    const Case cases[] = {
        {"eight.hex", studio::Problem::Unreadable, "eight.hex: has 8 colours, needs 16"},
        {"ship.txt", studio::Problem::WrongKind, "ship.txt: a palette file is .gpl, .pal, .hex or .png"},
        {"gone.gpl", studio::Problem::Unreadable, "gone.gpl: "},
        {"../game.hex", studio::Problem::BadName, "../game.hex: not a file of the disk folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        studio::SpritePaletteChoice choice = studio::choose_sprite_palette(".", c.name);
        ASSERT_TRUE(choice.refusal);
        EXPECT_EQ(choice.refusal->kind, c.kind);
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // is a test for a prefix.
        EXPECT_EQ(choice.refusal->text.rfind(c.message, 0), 0u) << choice.refusal->text;
        EXPECT_EQ(dir.read(studio::kSpritePaletteMemory), memory) << "the memory changed";
    }
    // A remembered file that no longer reads gives none, and says why.
    dir.write("game.hex", text(eight));
    std::string why;
    // The memory still names game.hex, whose contents were just replaced. The palette is read from
    // that file again at each lookup, so a file that has gone bad takes the choice with it and no
    // earlier colours stand in.
    EXPECT_FALSE(studio::remembered_sprite_palette(".", why).chosen());
    EXPECT_EQ(why, "the sprite palette game.hex: has 8 colours, needs 16");
}

TEST(StudioSpritePalette, TheStudioShowsSpritesInTheSpritePaletteElseInTheRegistersColours) {
    platform::PaletteRegisters rotated{};
    // Register k holds k + 3, wrapping at 16: register 0 shows colour 3 and register 13 shows
    // colour 0. No register keeps its own number, so a lookup that skipped the registers would
    // fail.
    for (int k = 0; k < 16; ++k) rotated[k] = static_cast<uint8_t>((k + 3) % 16);
    studio::SpritePalette none;
    platform::Colours shown = studio::sprite_colours(none, rotated);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(shown[k].r, platform::kRgbiColours[(k + 3) % 16].r) << k;
    // file_colours is given no registers: without a chosen palette, files are written in the
    // machine's fixed colours even while the screen shows others.
    EXPECT_TRUE(studio::same_colours(studio::file_colours(none), host::convert::machine_palette()));
    studio::SpritePalette game{"game.gpl", game_palette()};
    EXPECT_TRUE(studio::same_colours(studio::sprite_colours(game, rotated), game_palette()));
    EXPECT_TRUE(studio::same_colours(studio::file_colours(game), game_palette()));
    std::vector<uint8_t> rgba;
    const uint8_t numbers[] = {0, 5, 15};
    // Each number becomes red, green, blue and an opaque 255. Colour 5, for example, is 15 x 5 + 3
    // = 78, 200 - 55 = 145 and 35 + 40 = 75.
    studio::rgba_of(numbers, 3, game_palette(), rgba);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{3, 200, 40, 255, 78, 145, 75, 255, 228, 35, 145, 255}));
}

// The exports in the sprite palette's colours against the converter given
// the same palette file, byte for byte.
TEST(StudioSpritePalette, ExportsAreWhatTheConverterWritesWithThePaletteFile) {
    TempDir dir;
    dir.write("game.pal", palette_file(Format::JascPal, game_palette()));
    std::vector<Sprite> frames = {random_sprite(1), random_sprite(2)};
    dir.write("WALK1.GRA", gra_of(frames[0]));
    dir.write("WALK2.GRA", gra_of(frames[1]));
    std::string err;
    // The converter runs first and leaves its files in the folder as the reference. The exports
    // below are built in memory under other variables, so they cannot overwrite what they are
    // compared with.
    ASSERT_EQ(run_binary({"convert", "--palette", "game.pal", "--scale", "4", "WALK1.GRA", "one.png"}, &err), 0) << err;
    ASSERT_EQ(run_binary({"convert", "--palette", "game.pal", "--scale", "2", "--transparent", "3", "--sheet",
                          "WALK_sheet.png", "--data", "WALK_sheet.json", "--gif", "WALK.gif", "WALK1.GRA", "WALK2.GRA"},
                         &err),
              0)
        << err;
    studio::SpritePaletteChoice choice = studio::choose_sprite_palette(".", "game.pal");
    ASSERT_FALSE(choice.refusal);
    const Palette colours = studio::file_colours(choice.palette);
    std::vector<uint8_t> png, sheet, gif;
    std::string json, why;
    // The first command gave no --transparent, so this export passes kNoTransparent to match it;
    // the scale of 4 is the command's too.
    ASSERT_TRUE(studio::export_png(frames[0], 4, host::convert::kNoTransparent, png, why, colours)) << why;
    EXPECT_EQ(png, dir.read("one.png"));
    // The 2 and the 3 repeat --scale and --transparent of the second command. The 10 has no option
    // there, so it has to agree with what the converter uses when none is given. One setting
    // serves both the sheet and the GIF.
    studio::SequenceExport how{2, 3, 10, colours};
    ASSERT_TRUE(studio::export_sheet(frames, {"WALK1.GRA", "WALK2.GRA"}, "WALK_sheet.png", how, sheet, json, why))
        << why;
    EXPECT_EQ(sheet, dir.read("WALK_sheet.png"));
    ASSERT_TRUE(studio::export_gif(frames, how, gif, why)) << why;
    EXPECT_EQ(gif, dir.read("WALK.gif"));
}

// A PNG drawn in the game's colours reads by exact colour once the shelf
// matches against the sprite palette, and again by the machine's colours
// (the nearest taken) when the palette is none again.
TEST(StudioSpritePalette, AShelfPngInTheGamesColoursComesInByExactColour) {
    TempDir dir;
    Sprite s = random_sprite(9);
    dir.write("COIN.PNG", rgb_png_of(s, game_palette()));
    studio::Shelf shelf;
    shelf.refresh(".");
    ASSERT_EQ(shelf.items().size(), 1u);
    EXPECT_TRUE(shelf.items()[0].reading.approximated);
    // set_colours says whether the colours differ from those in use, and the next refresh does the
    // reading. The PNG itself has not changed, so its size and time cannot be the reason it is
    // read again; the new colours are.
    EXPECT_TRUE(shelf.set_colours(game_palette()));
    EXPECT_FALSE(shelf.set_colours(game_palette())) << "the same colours again change nothing";
    EXPECT_TRUE(shelf.refresh(".")) << "the PNG is read again";
    // This refers to the item's own reading, so its checks stand before the later refresh that
    // reads the PNG again.
    const studio::Reading& r = shelf.items()[0].reading;
    ASSERT_TRUE(r.readable) << r.why;
    EXPECT_FALSE(r.approximated);
    EXPECT_EQ(r.sprite.pixels, s.pixels);
    // Reading a single file without a shelf takes the colours as an argument and must give the
    // same exact match.
    studio::Reading dropped = studio::read_picture_file("COIN.PNG", game_palette());
    EXPECT_EQ(dropped.sprite.pixels, s.pixels);
    EXPECT_FALSE(dropped.approximated);
    shelf.set_colours(host::convert::machine_palette());
    shelf.refresh(".");
    EXPECT_TRUE(shelf.items()[0].reading.approximated);
}

// Over the editing screen of a painted picture: each cell's inside and its
// preview pixel in the game's colour of its colour number, each swatch in
// its own; grid lines, the cursor's box and the texts left clear.
TEST(StudioSpritePalette, TheGameColoursLayerCoversCellsPreviewAndSwatchesOnly) {
    Sprite s = random_sprite(4);
    // The picture is painted by typed keys, so the screen the layer is laid over is one the
    // program drew itself.
    run_keys(paint_keys(s));
    host::IndexedImage display;
    host::render_display_indexed(display);
    std::vector<uint8_t> before = display.index;
    std::vector<uint8_t> rgba;
    studio::game_colours_layer(display, game_palette(), rgba);
    ASSERT_EQ(rgba.size(), 4u * 320 * 200);
    // Four bytes for each pixel, row by row: (1, 2) starts at 4 x (2 x 320 + 1) = 2564. The
    // pointer leads into rgba and is good until the layer is made again.
    auto at = [&](int x, int y) { return &rgba[4 * (static_cast<std::size_t>(y) * 320 + x)]; };
    auto expect_colour = [&](int x, int y, int number) {
        platform::Rgb c = game_palette()[number];
        const uint8_t* p = at(x, y);
        EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}), (std::vector<uint8_t>{c.r, c.g, c.b, 255}))
            << x << ", " << y;
    };
    auto n = [](int k) { return static_cast<int16_t>(k); };
    for (int j = 1; j <= 16; ++j)
        for (int i = 1; i <= 16; ++i) {
            // The editor numbers cells from 1 and the sprite from 0, so cell (1, 1) shows pixel
            // (0, 0).
            int colour = s.at(i - 1, j - 1);
            // Four pixels in from the cell's first one is clear of the grid lines and also of the
            // cursor's box, so the same probe works for the cell under the cursor.
            expect_colour(editor::cell_first(n(i)) + 4, editor::cell_first(n(j)) + 4, colour);
            expect_colour(editor::PREVIEWX(n(i)), editor::PREVIEWY(n(j)), colour);
            EXPECT_EQ(at(editor::grid_line(n(i)), editor::cell_first(n(j)) + 4)[3], 0) << "a grid line";
        }
    for (int k = 0; k < 16; ++k) expect_colour(editor::SWATCHLEFT(n(k)) + 3, editor::kSwatchTop + 3, k);
    // Every pixel drawn over lies in a cell's inside, the preview or a
    // swatch, in the game's colour of the number it shows; inside a cell, a
    // pixel of another number (the cursor's box) is left clear.
    auto inside = [](int k, int first, int last) { return k >= first && k <= last; };
    int covered = 0, cursor_clear = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The division gives the one cell that could hold this pixel. Its grid line falls in
            // the same division, so the first and last bounds are still needed to leave the line
            // out.
            int i = x / editor::kCellSize, j = y / editor::kCellSize;
            bool in_cell = i >= 1 && i <= 16 && j >= 1 && j <= 16 &&
                           inside(x, editor::cell_first(n(i)), editor::cell_last(n(i))) &&
                           inside(y, editor::cell_first(n(j)), editor::cell_last(n(j)));
            bool in_preview = inside(x, editor::kPreviewLeft, editor::kPreviewRight) &&
                              inside(y, editor::kPreviewTop, editor::kPreviewBottom);
            // (x - 10) / 8 is the one swatch that could hold x: 10 to 17 give 0, 18 gives 1. Left
            // of the swatches the division can reach -1 (x = 0 gives -10 / 8), and the test
            // against SWATCHLEFT(0) rejects those pixels first.
            bool in_swatch = inside(y, editor::kSwatchTop, editor::kSwatchBottom) && x >= editor::SWATCHLEFT(0) &&
                             inside(x, editor::SWATCHLEFT(n((x - 10) / 8)), editor::SWATCHRIGHT(n((x - 10) / 8)));
            int number = display.index[y * 320 + x];
            // A number on the screen that differs from the painted one is the cursor's box. A
            // clear pixel there adds 1 and a drawn one takes away 1000, more than the box could
            // make up, so one mistake leaves the sum below zero.
            if (in_cell && number != s.at(i - 1, j - 1)) cursor_clear += at(x, y)[3] == 0 ? 1 : -1000;
            if (at(x, y)[3] == 0) continue;
            ++covered;
            EXPECT_TRUE(in_cell || in_preview || in_swatch) << x << ", " << y;
            // Red alone is enough to tell the colour, because no two colours of game_palette share
            // a red.
            EXPECT_EQ(at(x, y)[0], game_palette()[number].r) << x << ", " << y;
        }
    // The loop above would also pass for an empty layer, so this asks for more than 256 x 60 =
    // 15360 drawn pixels, an average of over 60 for each cell.
    EXPECT_GT(covered, 256 * 60) << "the cells' insides";
    EXPECT_GT(cursor_clear, 0) << "the cursor's box is left clear";
    // Rendering once more from the screen memory and comparing with the copy taken before the
    // layer was made shows that the layer left that memory alone.
    host::render_display_indexed(display);
    EXPECT_EQ(display.index, before) << "screen memory is never drawn into";
    host::IndexedImage text_mode;
    // A picture 640 wide is not the editing screen. The vector is still full from the call above,
    // so the layer has to empty it and not merely leave it untouched.
    text_mode.width = 640;
    text_mode.height = 200;
    studio::game_colours_layer(text_mode, game_palette(), rgba);
    EXPECT_TRUE(rgba.empty());
}

}  // namespace
