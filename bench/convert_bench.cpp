// The converter as users run it, the whole program from start to exit: a
// folder of 10,000 .GRA files to PNG beside ImageMagick, sheets cut into
// 1,000 and 10,000 .GRA files, each beside the same run without flushes to
// the disk, and one file beside the editor's own headless start-up. Each
// benchmark's label gives its goal on this machine, MET or MISSED.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "goal.h"
#include "host/convert/editor_files.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bench::run_process;
using host::convert::Sprite;

// check_run expects the output folder to hold exactly this many files, so both large benchmarks
// must yield one file per sprite.
constexpr int kFiles = 10000;
constexpr int kSheetColumns = 100;  // 100 x 100 cells of 16: 1600 x 1600

// The fixed seed gives the same pixels on every run, so timings compare like with like. The
// remainder by 16 keeps each pixel in 0 to 15.
std::vector<Sprite> random_sprites(int n) {
    std::mt19937 rng(7);
    std::vector<Sprite> sprites(static_cast<std::size_t>(n));
    for (Sprite& s : sprites)
        for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(rng() % 16);
    return sprites;
}

// The stream is a temporary, so the file is closed by the end of the statement and complete before
// a converter starts on it.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pads the number to five digits: stem "s", 42 and ".GRA" give "s00042.GRA".
std::string numbered(const char* stem, int k, const char* ext) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d%s", stem, k, ext);
    return name;
}

// Counts the regular files directly in the folder, without descending. The iterator throws when
// the folder does not exist.
std::size_t files_in(const char* dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

void check_run(benchmark::State& state, int status, const char* dir, std::size_t files = kFiles) {
    if (status != 0) state.SkipWithError("the converter failed");
    else if (files_in(dir) != files) state.SkipWithError("not every file was written");
}

// A run with every flush to the disk made a no-op: the library built beside
// this benchmark, preloaded. What the converter's safety costs is its time
// with flushes over its time without.
double run_without_flushes(const std::vector<std::string>& args, int* status) {
    ::setenv("LD_PRELOAD", MOSAIKO_NO_FSYNC, 1);
    double seconds = run_process(args, status);
    ::unsetenv("LD_PRELOAD");
    return seconds;
}

// Each iteration converts the folder three ways: as users run it, with its
// flushes stubbed out, and ImageMagick's mogrify rewriting the same sprites
// as PNGs, split over every core as xargs -P does.
void BM_TenThousandGraToPng(benchmark::State& state) {
    testing_support::TempDir dir;
    std::vector<std::string> args = {MOSAIKO_BINARY, "convert", "--to", "png", "-o", "out"};
    {
        host::convert::EditorMachine machine;
        std::vector<Sprite> sprites = random_sprites(kFiles);
        for (int k = 0; k < kFiles; ++k) {
            args.push_back(numbered("s", k, ".GRA"));
            write_file(args.back(), machine.write(host::convert::Format::Gra, sprites[k], ""));
        }
    }
    unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    std::string share = std::to_string((kFiles + cores - 1) / cores);
    std::string mogrify = "cd magick && ls | xargs -P " + std::to_string(cores) + " -n " + share + " mogrify";
    int status = 0, stubbed_status = 0, magick_status = 0;
    double real = 0, stubbed = 0, magick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all("out");
        fs::remove_all("magick");
        state.ResumeTiming();
        real += run_process(args, &status);
        state.PauseTiming();
        fs::rename("out", "magick");
        state.ResumeTiming();
        stubbed += run_without_flushes(args, &stubbed_status);
        magick += run_process({"/bin/sh", "-c", mogrify}, &magick_status);
    }
    check_run(state, status | stubbed_status, "out");
    if (magick_status != 0) state.SkipWithError("mogrify failed");
    auto n = static_cast<double>(state.iterations());
    state.counters["convert_ms"] = 1000 * real / n;
    state.counters["no_fsync_ms"] = 1000 * stubbed / n;
    state.counters["mogrify_ms"] = 1000 * magick / n;
    state.counters["ratio"] = real / stubbed;
    bench::report_goal(state, "ratio under 1.3 and faster than mogrify", real < 1.3 * stubbed && real < magick);
}
BENCHMARK(BM_TenThousandGraToPng)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A sheet of `cells` random sprites cut into .GRA files, with and without flushes.
void slice_sheet(benchmark::State& state, int cells, const std::string& goal, double within) {
    testing_support::TempDir dir;
    host::convert::SheetGrid grid = host::convert::grid_for(cells, kSheetColumns, 1, 0);
    std::vector<uint8_t> png;
    std::string why;
    if (!host::convert::encode_png(host::convert::compose_sheet(random_sprites(cells), grid, 0),
                                   host::convert::machine_palette(), host::convert::kNoTransparent, png, why))
        std::abort();
    write_file("sheet.png", png);
    std::vector<std::string> args = {MOSAIKO_BINARY, "convert", "--slice", "sheet.png", "--to", "gra", "-o", "cut"};
    int status = 0, stubbed_status = 0;
    double real = 0, stubbed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all("cut");
        state.ResumeTiming();
        real += run_process(args, &status);
        state.PauseTiming();
        fs::remove_all("cut");
        state.ResumeTiming();
        stubbed += run_without_flushes(args, &stubbed_status);
    }
    check_run(state, status | stubbed_status, "cut", static_cast<std::size_t>(cells));
    auto n = static_cast<double>(state.iterations());
    state.counters["slice_ms"] = 1000 * real / n;
    state.counters["no_fsync_ms"] = 1000 * stubbed / n;
    state.counters["ratio"] = real / stubbed;
    bench::report_goal(state, goal, real < within * stubbed);
}

void BM_SliceSheetIntoAThousandGra(benchmark::State& state) { slice_sheet(state, 1000, "ratio under 1.3", 1.3); }
BENCHMARK(BM_SliceSheetIntoAThousandGra)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SliceSheetIntoTenThousandGra(benchmark::State& state) { slice_sheet(state, kFiles, "ratio under 1.3", 1.3); }
BENCHMARK(BM_SliceSheetIntoTenThousandGra)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each iteration converts one file and starts and ends the editor headless,
// side by side; the ratio of the two is the figure to watch.
void BM_OneFileStartToExit(benchmark::State& state) {
    testing_support::TempDir dir;
    {
        host::convert::EditorMachine machine;
        write_file("one.GRA", machine.write(host::convert::Format::Gra, random_sprites(1)[0], ""));
    }
    double convert = 0, editor = 0;
    int status = 0;
    for (auto _ : state) {
        convert += run_process({MOSAIKO_BINARY, "convert", "one.GRA", "one.png"}, &status);
        editor += run_process({MOSAIKO_BINARY, "--keys", "<Alt-Q>yn"});
    }
    if (status != 0) state.SkipWithError("the converter failed");
    auto n = static_cast<double>(state.iterations());
    state.counters["convert_ms"] = 1000 * convert / n;
    state.counters["editor_ms"] = 1000 * editor / n;
    state.counters["ratio"] = convert / editor;
    bench::report_goal(state, "ratio under 2 (the editor's headless start-up)", convert < 2 * editor);
}
BENCHMARK(BM_OneFileStartToExit)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

}  // namespace
