// The sprite palette's goal: switching it redraws every thumbnail of a shelf
// of 200 files in under 50 ms. A switch is all the studio does for it: the
// choice read from its file and remembered in the folder, the shelf's PNGs
// read again against the new colours (half of the shelf is PNGs, the other
// half .GRA), and every thumbnail made anew as RGBA in them, as the page
// hands them over and the window's textures take them.
//
// Run:   ninja -C build mosaiko_bench && ./build/bench/mosaiko_bench --benchmark_filter=SpritePalette
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "goal.h"
#include "host/convert/editor_files.h"
#include "host/convert/png_io.h"
#include "host/studio/shelf.h"
#include "host/studio/sprite_palette.h"
#include "support/temp_dir.h"

namespace {

namespace studio = host::studio;
using host::convert::Palette;

constexpr int kShelfFiles = 200;

Palette shifted_palette(int shift) {
    Palette p;
    for (int k = 0; k < 16; ++k)
        p[k] = {static_cast<uint8_t>(16 * k + shift), static_cast<uint8_t>(200 - 9 * k),
                static_cast<uint8_t>(7 * k + shift)};
    return p;
}

host::convert::Sprite sprite_of(int seed) {
    host::convert::Sprite s;
    for (std::size_t k = 0; k < s.pixels.size(); ++k)
        s.pixels[k] = static_cast<uint8_t>((k * 7 + seed * 13 + k / 16) % 16);
    return s;
}

void BM_SpritePaletteSwitchRedrawsAShelfOf200(benchmark::State& state) {
    testing_support::TempDir dir;
    const Palette palettes[2] = {shifted_palette(1), shifted_palette(3)};
    for (int p = 0; p < 2; ++p) {
        std::vector<uint8_t> text;
        std::string why;
        host::convert::format_palette(host::convert::Format::HexPal, palettes[p], "", text, why);
        dir.write("game" + std::to_string(p) + ".hex", text);
    }
    host::convert::EditorMachine machine;
    for (int k = 0; k < kShelfFiles; ++k) {
        host::convert::Sprite s = sprite_of(k);
        std::string name = "F" + std::to_string(k);
        if (k % 2 == 0) {
            dir.write(name + ".GRA", machine.write(host::convert::Format::Gra, s, ""));
        } else {
            std::vector<uint8_t> png;
            std::string why;
            host::convert::encode_png(host::convert::picture_of(s), palettes[k % 4 == 1 ? 0 : 1], host::kNoTransparent,
                                      png, why);
            dir.write(name + ".png", png);
        }
    }
    studio::Shelf shelf;
    shelf.refresh(".");
    std::vector<std::vector<uint8_t>> thumbnails(kShelfFiles);
    const platform::PaletteRegisters registers = platform::default_palette();
    bench::Stopwatch watch;
    int next = 0;
    for (auto _ : state) {
        watch.time([&] {
            studio::SpritePaletteChoice choice =
                studio::choose_sprite_palette(".", "game" + std::to_string(next) + ".hex");
            shelf.set_colours(studio::file_colours(choice.palette));
            shelf.refresh(".");
            const platform::Colours colours = studio::sprite_colours(choice.palette, registers);
            const auto& items = shelf.items();
            for (std::size_t k = 0; k < items.size(); ++k)
                studio::rgba_of(items[k].reading.sprite.pixels.data(), items[k].reading.sprite.pixels.size(), colours,
                                thumbnails[k]);
            benchmark::DoNotOptimize(thumbnails.data());
        });
        next = 1 - next;
    }
    if (shelf.items().size() != kShelfFiles || shelf.pending()) state.SkipWithError("the shelf is not whole");
    state.counters["switch_ms"] = watch.mean_seconds() * 1e3;
    bench::report_goal(state, "under 50 ms to switch the sprite palette of a 200-file shelf",
                       watch.mean_seconds() < 50e-3);
}
BENCHMARK(BM_SpritePaletteSwitchRedrawsAShelfOf200)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
