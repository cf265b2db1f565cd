// How every benchmark reports: its goal, and whether this run met it, at the
// end of its label; and a stopwatch for the benchmarks whose goal is a time
// the framework keeps to itself.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

inline void report_goal(benchmark::State& state, const std::string& goal, bool met) {
    state.SetLabel("goal: " + goal + (met ? " (MET)" : " (MISSED)"));
}

// The mean time of the stretches it timed, in seconds.
class Stopwatch {
public:
    template <class Work>
    void time(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total_ += std::chrono::steady_clock::now() - start;
        ++count_;
    }
    double mean_seconds() const {
        return count_ == 0 ? 0 : std::chrono::duration<double>(total_).count() / static_cast<double>(count_);
    }

private:
    std::chrono::steady_clock::duration total_{};
    long count_ = 0;
};

}  // namespace bench
