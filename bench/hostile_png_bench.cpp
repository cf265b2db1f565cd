// PNGs whose headers declare far more pixels than their few kilobytes hold:
// the shelf lists a folder of 25 of them, and the converter is asked for a
// sprite from one. Both refuse them from the header, so the figures are
// those of a folder of small files. Each benchmark's label gives its goal.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/studio/shelf.h"
#include "support/temp_dir.h"

namespace {

constexpr int kHostileSide = 4096;  // 16 M pixels in a file of a few kilobytes
constexpr int kHostileFiles = 25;

// A palette PNG of kHostileSide x kHostileSide, one colour throughout.
std::vector<uint8_t> hostile_png() {
    std::vector<uint8_t> png;
    std::string why;
    if (!host::convert::encode_png(host::convert::Picture(kHostileSide, kHostileSide), host::convert::machine_palette(),
                                   host::convert::kNoTransparent, png, why))
        std::abort();
    return png;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_ShelfListsTwentyFiveHostilePngs(benchmark::State& state) {
    state.SetLabel("goal: under 5 ms");
    testing_support::TempDir dir;
    std::vector<uint8_t> png = hostile_png();
    for (int k = 0; k < kHostileFiles; ++k) write_file("BIG" + std::to_string(k) + ".PNG", png);
    std::size_t refused = 0;
    for (auto _ : state) {
        host::studio::Shelf shelf;  // a new shelf reads every file
        shelf.refresh(".");
        refused = 0;
        for (const auto& item : shelf.items()) refused += item.reading.readable ? 0 : 1;
    }
    if (refused != kHostileFiles) state.SkipWithError("a hostile PNG was read");
    state.counters["file_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_ShelfListsTwentyFiveHostilePngs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration refuses the hostile PNG and converts a sprite's PNG, side
// by side; the ratio of the two is the figure to watch.
void BM_ConverterRefusesAHostilePng(benchmark::State& state) {
    state.SetLabel("goal: ratio under 1.5 (converting a 16 x 16 PNG)");
    testing_support::TempDir dir;
    write_file("big.png", hostile_png());
    std::vector<uint8_t> small;
    std::string why;
    if (!host::convert::encode_png(host::convert::Picture(16, 16), host::convert::machine_palette(),
                                   host::convert::kNoTransparent, small, why))
        std::abort();
    write_file("small.png", small);
    double refused = 0, converted = 0;
    int status = 0, good = 0;
    for (auto _ : state) {
        refused += bench::run_process({MOSAIKO_BINARY, "convert", "big.png", "big.GRA"}, &status);
        converted += bench::run_process({MOSAIKO_BINARY, "convert", "small.png", "small.GRA"}, &good);
    }
    if (status != 1 || good != 0) state.SkipWithError("the converter did not refuse the one and convert the other");
    auto n = static_cast<double>(state.iterations());
    state.counters["refused_ms"] = 1000 * refused / n;
    state.counters["converted_ms"] = 1000 * converted / n;
    state.counters["ratio"] = refused / converted;
}
BENCHMARK(BM_ConverterRefusesAHostilePng)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
