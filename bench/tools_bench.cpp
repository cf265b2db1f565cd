// The drawing tools' goal: the longest tool, from the desk taking it to its
// undo step stored, under 2 ms in the process. The longest are those that
// type a key for every cell: a fill of the whole picture, and a replace on a
// checkerboard, whose changed cells are furthest apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "goal.h"
#include "host/desk/desk.h"
#include "host/desk/runner.h"
#include "host/script/script_reader.h"
#include "platform/halt.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives the desk the picture's keys, then the tool, and times from the tool
// given to the next time the desk asks for input: by then every key of the
// tool has been read and the step recorded.
class TimedTool : public host::desk::InputSource {
public:
    TimedTool(std::vector<host::desk::Input> setup, host::desk::Input tool)
        : setup_(std::move(setup)), tool_(std::move(tool)) {}
    void more(host::desk::Desk& desk, bool) override {
        switch (step_++) {
            case 0:
                for (const auto& in : setup_) desk.add(in);
                return;
            case 1:
                started_ = Clock::now();
                desk.tool(tool_);
                return;
            case 2: took_ = Clock::now() - started_; [[fallthrough]];
            default: throw platform::MachineOff{};
        }
    }
    double seconds() const { return std::chrono::duration<double>(took_).count(); }

private:
    std::vector<host::desk::Input> setup_;
    host::desk::Input tool_;
    int step_ = 0;
    Clock::time_point started_;
    Clock::duration took_{};
};

std::vector<host::desk::Input> parse(const std::string& script) {
    std::vector<host::desk::Input> inputs;
    host::KeyScriptError error;
    if (!host::parse_script_inputs(script, inputs, error)) std::abort();
    return inputs;
}

// Colours 1 and 2 in turn, as a checkerboard, the cursor ending at (1, 1).
std::string checkerboard() {
    std::string s;
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) s += std::string((i + j) % 2 ? "2" : "1") + "<Right>";
        s += "<Down>";
    }
    return s;
}

void run_tool(benchmark::State& state, const std::string& setup, const std::string& tool) {
    host::desk::DeskOptions options;  // with the undo history, as in the window
    double longest = 0;
    for (auto _ : state) {
        TimedTool source(parse(setup), parse(tool).front());
        host::run_on_desk(source, true, options);
        state.SetIterationTime(source.seconds());
        longest = std::max(longest, source.seconds());
    }
    state.counters["longest_ms"] = longest * 1e3;
    bench::report_goal(state, "under 2 ms, tool to undo step stored", longest < 2e-3);
}

void BM_FillOfTheWholePicture(benchmark::State& state) {
    // After a checkerboard the picture is blanked, so that the fill from a
    // corner reaches all 256 cells.
    run_tool(state, checkerboard() + "<Alt-B><Swatch-9>", "<Fill-16-16>");
}
BENCHMARK(BM_FillOfTheWholePicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ReplaceOnACheckerboard(benchmark::State& state) { run_tool(state, checkerboard(), "<Replace-1-9>"); }
BENCHMARK(BM_ReplaceOnACheckerboard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
