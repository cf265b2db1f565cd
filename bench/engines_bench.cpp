// The converter as a game's asset step: 1,000 sprites to a sheet with its
// map, tileset and header in one run; to a sheet with an Aseprite map, a
// tileset of animations and Godot frames in one run; and a watcher's run
// after one of them changed, timed from the change to the watcher's line.
// Each label gives the goal on this machine, MET or MISSED.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_process.h"
#include "goal.h"
#include "host/convert/editor_files.h"
#include "support/temp_dir.h"

namespace {

using host::convert::Sprite;

constexpr int kSprites = 1000;
// Shared by the first benchmark and the watcher's, so both ask the converter for the same four
// outputs.
const std::vector<std::string> kOutputs = {"--sheet",   "sheet.png", "--data",   "sheet.json",
                                           "--tileset", "sheet.tsx", "--header", "sprites.h"};

// The pixels, each 0 to 15, come from a generator seeded afresh on each call, so a seed gives the
// same sprite on every run.
std::vector<uint8_t> gra_of(host::convert::EditorMachine& machine, unsigned seed) {
    std::mt19937 rng(seed);
    Sprite s;
    for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(rng() % 16);
    return machine.write(host::convert::Format::Gra, s, "");
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole file is written before the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string name_of(int k) {
    char name[32];
    // Padded to four digits, so names sort in number order: 7 gives s0007.GRA and 500 gives
    // s0500.GRA.
    std::snprintf(name, sizeof name, "s%04d.GRA", k);
    return name;
}

void write_sprites(host::convert::EditorMachine& machine) {
    // Sprite k is made from seed k, which uses up seeds 0 to 999.
    for (int k = 0; k < kSprites; ++k) write_file(name_of(k), gra_of(machine, static_cast<unsigned>(k)));
}

void BM_ThousandSpritesToSheetMapTilesetAndHeader(benchmark::State& state) {
    testing_support::TempDir dir;
    host::convert::EditorMachine machine;
    write_sprites(machine);
    std::vector<std::string> args = {MOSAIKO_BINARY, "convert"};
    args.insert(args.end(), kOutputs.begin(), kOutputs.end());
    for (int k = 0; k < kSprites; ++k) args.push_back(name_of(k));
    int status = 0;
    double seconds = 0;
    for (auto _ : state) seconds += bench::run_process(args, &status);
    if (status != 0) state.SkipWithError("the converter failed");
    // The goal is on the mean of the runs: 1.4 s over five iterations is 0.28 s, which meets it.
    bench::report_goal(state, "under 300 ms", seconds / static_cast<double>(state.iterations()) < 0.3);
}
// Real time, because the work is done in a child process, which this process's own processor time
// leaves out.
BENCHMARK(BM_ThousandSpritesToSheetMapTilesetAndHeader)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A hundred tags of ten frames each, a tile animation and a Godot animation apiece.
void BM_ThousandSpritesToSheetAsepriteMapAnimatedTilesetAndGodotFrames(benchmark::State& state) {
    constexpr double kGoalSeconds = 0.100;
    constexpr int kFramesATag = 10;
    testing_support::TempDir dir;
    host::convert::EditorMachine machine;
    write_sprites(machine);
    std::vector<std::string> args = {MOSAIKO_BINARY, "convert",    "--sheet",  "sheet.png", "--data",
                                     "sheet.json",   "--format",   "aseprite", "--tileset", "sheet.tsx",
                                     "--godot",      "sheet.tres", "--fps",    "12"};
    // The ranges include both ends: t = 0 gives tag0:0-9 and t = 99 gives tag99:990-999; at t =
    // 100 the start reaches 1000 and the loop ends.
    for (int t = 0; t * kFramesATag < kSprites; ++t)
        args.insert(args.end(), {"--tag", "tag" + std::to_string(t) + ":" + std::to_string(t * kFramesATag) + "-" +
                                              std::to_string(t * kFramesATag + kFramesATag - 1)});
    for (int k = 0; k < kSprites; ++k) args.push_back(name_of(k));
    int status = 0;
    double total = 0;
    for (auto _ : state) total += bench::run_process(args, &status);
    if (status != 0) state.SkipWithError("the converter failed");
    bench::report_goal(state, "under 100 ms", total / static_cast<double>(state.iterations()) < kGoalSeconds);
}
BENCHMARK(BM_ThousandSpritesToSheetAsepriteMapAnimatedTilesetAndGodotFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The watcher over the same 1,000 sprites; each iteration changes one and
// waits for the line of the run that follows.
void BM_WatchRunAfterOneChangedSprite(benchmark::State& state) {
    testing_support::TempDir dir;
    host::convert::EditorMachine machine;
    write_sprites(machine);
    int out[2];
    if (pipe(out) != 0) std::abort();
    std::vector<std::string> argv = {MOSAIKO_BINARY, "convert", "--watch"};
    argv.insert(argv.end(), kOutputs.begin(), kOutputs.end());
    // No shell stands between, so the pattern reaches the converter unexpanded.
    argv.push_back("*.GRA");
    std::vector<char*> raw;
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn.
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid;
    if (posix_spawn(&pid, MOSAIKO_BINARY, &actions, nullptr, raw.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end closed, a watcher that exits ends the pipe, and next_line
    // fails at once instead of waiting out its timeout.
    close(out[1]);
    // Reads one byte at a time, so nothing after the newline is taken from the next call. False
    // when 10 seconds pass without a byte or the pipe ends.
    auto next_line = [&] {
        char c;
        pollfd p = {out[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
            if (c == '\n') return true;
        return false;
    };
    // Taken before the loop, or the first iteration would time this line instead of its own.
    bool ok = next_line();  // the first, whole run
    // The first seed write_sprites left unused; each iteration takes the next, 1000, 1001 and so
    // on, to give the file new pixels.
    unsigned seed = kSprites;
    double total = 0;
    for (auto _ : state) {
        // Encoded before the clock starts, so only the write and the watcher's answer are timed.
        std::vector<uint8_t> bytes = gra_of(machine, seed++);
        auto start = std::chrono::steady_clock::now();
        write_file(name_of(500), bytes);
        // After one failure the wait is skipped, so the remaining iterations don't each sit
        // through the timeout.
        ok = ok && next_line();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // The watcher is stopped and reaped before dir is destroyed at the return.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    if (!ok) state.SkipWithError("the watcher gave no line");
    bench::report_goal(state, "under 50 ms", total / static_cast<double>(state.iterations()) < 0.05);
}
BENCHMARK(BM_WatchRunAfterOneChangedSprite)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace
