// The converter as users run it, the whole program from start to exit: a
// folder of 10,000 .GRA files to PNG, a 1600 x 1600 sheet cut into 10,000
// .GRA files, and one file beside the editor's own headless start-up. Each
// benchmark's label gives its goal on this machine, MET or MISSED.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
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

constexpr int kFiles = 10000;
constexpr int kSheetColumns = 100;  // 100 x 100 cells of 16: 1600 x 1600

std::vector<Sprite> random_sprites(int n) {
    std::mt19937 rng(7);
    std::vector<Sprite> sprites(static_cast<std::size_t>(n));
    for (Sprite& s : sprites)
        for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(rng() % 16);
    return sprites;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string numbered(const char* stem, int k, const char* ext) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d%s", stem, k, ext);
    return name;
}

std::size_t files_in(const char* dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

void check_run(benchmark::State& state, int status, const char* dir) {
    if (status != 0) state.SkipWithError("the converter failed");
    else if (files_in(dir) != kFiles) state.SkipWithError("not every file was written");
}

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
    int status = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all("out");
        state.ResumeTiming();
        seconds += run_process(args, &status);
    }
    check_run(state, status, "out");
    bench::report_goal(state, "under 2 s", seconds / static_cast<double>(state.iterations()) < 2);
}
BENCHMARK(BM_TenThousandGraToPng)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SliceSheetIntoTenThousandGra(benchmark::State& state) {
    testing_support::TempDir dir;
    host::convert::SheetGrid grid = host::convert::grid_for(kFiles, kSheetColumns, 1, 0);
    std::vector<uint8_t> png;
    std::string why;
    if (!host::convert::encode_png(host::convert::compose_sheet(random_sprites(kFiles), grid, 0),
                                   host::convert::machine_palette(), host::convert::kNoTransparent, png, why))
        std::abort();
    write_file("sheet.png", png);
    int status = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all("cut");
        state.ResumeTiming();
        seconds +=
            run_process({MOSAIKO_BINARY, "convert", "--slice", "sheet.png", "--to", "gra", "-o", "cut"}, &status);
    }
    check_run(state, status, "cut");
    bench::report_goal(state, "under 2 s", seconds / static_cast<double>(state.iterations()) < 2);
}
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
