// The desk's goals: an undo step under 1 ms; the undo step of a cursor key
// under 5,000 instructions and of a paint key under 20,000 (counted by
// callgrind, the same on every run); resident memory after 1,000 commands
// with the whole undo history under 40 MB; a 100 MB key script of paints
// and moves run in under 20 MB resident. Each prints its goal beside its
// figure, MET or MISSED. The memory figures are the peak resident size of
// the real program, run as a user would.
#include <benchmark/benchmark.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "editor/screen/grid.h"
#include "goal.h"
#include "host/desk/history.h"
#include "host/desk/runner.h"
#include "host/script/keyscript.h"
#include "support/temp_dir.h"

namespace {

// The peak resident size, in MB, of a stopped process's own program image
// (VmHWM: its memory since its exec, none of the parent it was forked from).
double high_water_mb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Runs the program on a key file; returns its peak resident size in MB, or
// -1 when it did not end as the keys running out end it. The size is read
// as the program exits, stopped there by a trace: the rusage of a child
// counts the pages of the parent it was forked from, which would make this
// benchmark's own size the figure.
double peak_resident_mb(const std::string& keys_file) {
    pid_t pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(MOSAIKO_BINARY, MOSAIKO_BINARY, "--keys-file", keys_file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    double mb = -1;
    waitpid(pid, &status, 0);  // stopped at its exec
    const bool traced = WIFSTOPPED(status) && ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT) == 0;
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        wait4(pid, &status, 0, &usage);
        if (!WIFSTOPPED(status)) break;
        int pass = 0;
        if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) mb = high_water_mb(pid);
        else pass = WSTOPSIG(status);  // a signal of its own: it gets it
        // ptrace takes the signal to pass on in its pointer argument.
        ptrace(PTRACE_CONT, pid, nullptr,
               reinterpret_cast<void*>(static_cast<intptr_t>(pass)));  // NOLINT(performance-no-int-to-ptr)
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != host::kSwitchedOffStatus) return -1;
    // Without the trace, the rusage figure: too high at worst, never too low.
    return traced && mb >= 0 ? mb : static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A picture in every cell: each key paints, then moves on.
std::string paint_all(int shift) {
    std::string s;
    for (int n = 0; n < 256; ++n)
        s += std::string(1, editor::kSwatchLabels[(n + shift) % 16]) + (n % 16 == 15 ? "<Down>" : "<Right>");
    return s;
}

void BM_UndoStepOfAWholePicture(benchmark::State& state) {
    std::vector<platform::keyboard::Key> keys;
    host::KeyScriptError error;
    if (!host::parse_script_keys(paint_all(3), keys, error)) std::abort();
    host::ScriptKeys source(keys);
    host::run_editor(source);  // the machine stays as the run left it
    host::desk::History history;
    history.record();
    editor::CLEARGRID();  // the worst single command: every cell changes
    history.record();
    bool back = true;
    bench::Stopwatch watch;
    for (auto _ : state) {
        watch.time([&] { benchmark::DoNotOptimize(back ? history.undo() : history.redo()); });
        back = !back;
    }
    bench::report_goal(state, "under 1 ms a step", watch.mean_seconds() < 1e-3);
}
BENCHMARK(BM_UndoStepOfAWholePicture)->Unit(benchmark::kMicrosecond);

// Instructions of one undo step, counted by callgrind over the steps of
// `count` keys (mosaiko_undo_steps); -1 when it could not be counted.
double instructions_a_step(const char* keys, int count) {
    const std::string out = "callgrind.out";
    int status = -1;
    bench::run_process({"/usr/bin/valgrind", "--tool=callgrind", "--toggle-collect=mosaiko_undo_step",
                        "--callgrind-out-file=" + out, MOSAIKO_UNDO_STEPS, keys, std::to_string(count)},
                       &status);
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("summary:") && status == 0) return std::stod(line.substr(8)) / count;
    return -1;
}

void undo_step_instructions(benchmark::State& state, const char* keys, double most) {
    if (!std::filesystem::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    testing_support::TempDir dir;
    double per_step = -1;
    for (auto _ : state) per_step = instructions_a_step(keys, 200);
    if (per_step < 0) return state.SkipWithError("callgrind counted nothing");
    state.counters["instructions"] = per_step;
    bench::report_goal(state, "under " + std::to_string(static_cast<int>(most)) + " instructions a step",
                       per_step < most);
}

void BM_UndoStepOfACursorKey(benchmark::State& state) { undo_step_instructions(state, "cursor", 5000); }
BENCHMARK(BM_UndoStepOfACursorKey)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UndoStepOfAPaintKey(benchmark::State& state) { undo_step_instructions(state, "paint", 20000); }
BENCHMARK(BM_UndoStepOfAPaintKey)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 commands, two in five of which change every cell (a load of a full
// picture, a blank), the rest paints, moves and palette rotations; all kept.
void BM_ThousandCommandsWithFullHistory(benchmark::State& state) {
    testing_support::TempDir dir;
    {
        std::ofstream("make.txt") << paint_all(5) << "<Alt-R>FULL<Enter>";
        peak_resident_mb("make.txt");
    }
    std::string script;
    for (int n = 0; n < 200; ++n) script += "<Alt-G>FULL<Enter><Alt-B>7<Right><F3>";
    script += "<Undo><Redo>";
    std::ofstream("keys.txt") << script;
    double mb = 0;
    for (auto _ : state) mb = peak_resident_mb("keys.txt");
    state.counters["resident_MB"] = mb;
    bench::report_goal(state, "under 40 MB", mb >= 0 && mb < 40);
}
BENCHMARK(BM_ThousandCommandsWithFullHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HundredMegabyteScript(benchmark::State& state) {
    testing_support::TempDir dir;
    {
        std::ofstream out("keys.txt", std::ios::binary);
        std::string block;
        for (int k = 0; k < 100; ++k) block += paint_all(k);
        for (std::size_t written = 0; written < 100u * 1000 * 1000; written += block.size()) out << block;
    }
    double mb = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) mb = peak_resident_mb("keys.txt");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["resident_MB"] = mb;
    state.counters["seconds"] = seconds;
    bench::report_goal(state, "under 2 s and 20 MB", mb >= 0 && mb < 20 && seconds < 2);
}
BENCHMARK(BM_HundredMegabyteScript)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
