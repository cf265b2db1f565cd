// The headless runner: start-up in the process and as a whole program,
// long key scripts, a screenshot, and a .GRA save and load end to end. Each
// benchmark's label gives its goal on this machine, MET or MISSED.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "editor/screen/grid.h"
#include "goal.h"
#include "host/desk/runner.h"
#include "host/desktop/run_outputs.h"
#include "host/keyboard/pc_keys.h"
#include "host/script/keyscript.h"
#include "platform/scancode.h"
#include "support/temp_dir.h"

namespace {

using bench::run_process;

using platform::keyboard::Key;

std::vector<Key> keys_of(const std::string& script) {
    std::vector<Key> keys;
    host::KeyScriptError error;
    if (!host::parse_script_keys(script, keys, error)) std::abort();
    return keys;
}

// Runs the editor on the keys once an iteration; the goal is a mean time.
void run_script(benchmark::State& state, const std::vector<Key>& keys, const char* goal, double seconds) {
    bench::Stopwatch watch;
    for (auto _ : state) {
        watch.time([&] {
            host::ScriptKeys source(keys);
            benchmark::DoNotOptimize(host::run_editor(source));
        });
    }
    bench::report_goal(state, goal, watch.mean_seconds() < seconds);
}

// Paints every cell, moving right along each row and down at its end, and
// round again: half of the keys paints, half cursor moves.
std::vector<Key> paint_and_move(std::size_t count) {
    std::vector<Key> keys;
    keys.reserve(count + 1);
    for (int n = 0; keys.size() < count; ++n) {
        keys.push_back(host::pc_keys::key_for_char(static_cast<unsigned char>(editor::kSwatchLabels[n % 16])));
        keys.push_back(Key{0, n % 16 == 15 ? platform::scan::kDown : platform::scan::kRight});
    }
    keys.resize(count);
    return keys;
}

void BM_StartupToFirstKey(benchmark::State& state) { run_script(state, {}, "under 5 ms", 5e-3); }
BENCHMARK(BM_StartupToFirstKey)->Unit(benchmark::kMillisecond);

void BM_TenThousandKeysWithoutCommand(benchmark::State& state) {
    run_script(state, keys_of(std::string(10000, 'g')), "under 50 ms", 50e-3);
}
BENCHMARK(BM_TenThousandKeysWithoutCommand)->Unit(benchmark::kMillisecond);

void BM_TenThousandKeysPaintAndMove(benchmark::State& state) {
    run_script(state, paint_and_move(10000), "under 50 ms", 50e-3);
}
BENCHMARK(BM_TenThousandKeysPaintAndMove)->Unit(benchmark::kMillisecond);

void BM_MillionKeysPaintAndMove(benchmark::State& state) {
    run_script(state, paint_and_move(1000000), "under 150 ms", 150e-3);
}
BENCHMARK(BM_MillionKeysPaintAndMove)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole program, loading included, which the in-process start-up cannot
// see: each iteration starts mosaiko for the exit keys and /bin/true, side
// by side, and the ratio of their medians is the figure to watch (a median,
// as a busy machine now and then stalls one run of either for many times
// its length).
constexpr double kStartGoalRatio = 1.5;

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void BM_ProcessStartToExit(benchmark::State& state) {
    std::vector<double> mosaiko, truth;
    for (auto _ : state) {
        mosaiko.push_back(run_process({MOSAIKO_BINARY, "--keys", "<Alt-Q>yn"}));
        truth.push_back(run_process({"/bin/true"}));
    }
    const double ours = median(mosaiko), floor = median(truth);
    state.counters["mosaiko_ms"] = 1000 * ours;
    state.counters["true_ms"] = 1000 * floor;
    state.counters["ratio"] = ours / floor;
    bench::report_goal(state, "mosaiko's median within 1.5 x /bin/true's", ours < kStartGoalRatio * floor);
}
BENCHMARK(BM_ProcessStartToExit)->Unit(benchmark::kMillisecond)->Iterations(1000);

// Key scripts as files, read by the whole program as a user runs it: the
// reading costs as much as the keys' own work, or little more.
std::string script_text(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& k : keys) text += host::key_script_text(k);
    return text + "<Alt-Q>yn";
}

double run_key_file(benchmark::State& state, const std::string& text) {
    testing_support::TempDir dir;
    std::ofstream("keys.txt", std::ios::binary) << text;
    double seconds = 0;
    for (auto _ : state) {
        int status = -1;
        seconds += run_process({MOSAIKO_BINARY, "--keys-file", "keys.txt"}, &status);
        if (status != 0) state.SkipWithError("the run did not end with the exit command");
    }
    return seconds / static_cast<double>(state.iterations());
}

void BM_ProcessMillionRightKeys(benchmark::State& state) {
    double seconds = run_key_file(state, script_text(std::vector<Key>(1000000, Key{0, platform::scan::kRight})));
    state.counters["ms"] = 1000 * seconds;
    bench::report_goal(state, "under 60 ms", seconds < 0.060);
}
BENCHMARK(BM_ProcessMillionRightKeys)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcessMillionKeysPaintAndMove(benchmark::State& state) {
    std::vector<Key> keys = paint_and_move(1000000);
    auto start = std::chrono::steady_clock::now();
    {
        host::ScriptKeys source(keys);
        host::run_editor(source);
    }
    double in_process = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double seconds = run_key_file(state, script_text(keys));
    state.counters["ms"] = 1000 * seconds;
    state.counters["in_process_ms"] = 1000 * in_process;
    state.counters["ratio"] = seconds / in_process;
    bench::report_goal(state, "under 150 ms and 1.3 x in process", seconds < 0.150 && seconds < 1.3 * in_process);
}
BENCHMARK(BM_ProcessMillionKeysPaintAndMove)->Unit(benchmark::kMillisecond)->Iterations(5);

// A save and a load through the keys a user types, each on top of the
// start-up that BM_StartupToFirstKey measures alone. The file of the last
// save is removed before the next, so every save writes (no overwrite question).
void BM_GraSave(benchmark::State& state) {
    testing_support::TempDir dir;
    std::vector<Key> keys = keys_of("5<Right>a<Alt-R>bench<Enter>");
    bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove("bench.GRA");
        state.ResumeTiming();
        watch.time([&] {
            host::ScriptKeys source(keys);
            benchmark::DoNotOptimize(host::run_editor(source));
        });
    }
    if (std::filesystem::file_size("bench.GRA") != 140) state.SkipWithError("no .GRA was written");
    bench::report_goal(state, "under 1 ms", watch.mean_seconds() < 1e-3);
}
BENCHMARK(BM_GraSave)->Unit(benchmark::kMicrosecond);

void BM_GraLoad(benchmark::State& state) {
    testing_support::TempDir dir;
    {
        host::ScriptKeys source(keys_of("5<Right>a<Alt-R>bench<Enter>"));
        host::run_editor(source);
    }
    run_script(state, keys_of("<Alt-G>bench<Enter>"), "under 1 ms", 1e-3);
}
BENCHMARK(BM_GraLoad)->Unit(benchmark::kMicrosecond);

void BM_Screenshot(benchmark::State& state) {
    testing_support::TempDir dir;
    host::ScriptKeys source(paint_and_move(600));
    host::run_editor(source);
    host::RunOutputs outputs;
    outputs.screenshot = "shot.png";
    std::string error;
    bench::Stopwatch watch;
    for (auto _ : state)
        watch.time([&] {
            if (!host::write_outputs(outputs, error)) state.SkipWithError(error.c_str());
        });
    bench::report_goal(state, "under 1 ms", watch.mean_seconds() < 1e-3);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMicrosecond);

}  // namespace
