// Capturing and drawing the editor's 16 x 16 preview, the calls a .GRA save
// and load make (the odd column takes the nibble-shifting path).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "goal.h"
#include "packpic/tgraph50.h"
#include "platform/memory.h"

namespace {

uint8_t g_block[140];

void fill_screen() {
    uint32_t s = 12345;
    for (std::size_t i = 0; i < platform::kScreenBytes; ++i) {
        s = s * 1103515245u + 12345u;
        platform::screen_memory()[i] = static_cast<uint8_t>(s >> 24);
    }
}

void BM_GetPicPreview(benchmark::State& state) {
    fill_screen();
    bench::Stopwatch watch;  // the whole loop: a call is too short to time alone
    watch.time([&] {
        for (auto _ : state) {
            bool ok = packpic::GETPIC(g_block, sizeof g_block, 181, 11, 196, 26);
            benchmark::DoNotOptimize(ok);
            benchmark::ClobberMemory();
        }
    });
    bench::report_goal(state, "under 1 us", watch.mean_seconds() / static_cast<double>(state.iterations()) < 1e-6);
}
BENCHMARK(BM_GetPicPreview);

void BM_PutPicPreview(benchmark::State& state) {
    fill_screen();
    packpic::GETPIC(g_block, sizeof g_block, 181, 11, 196, 26);
    bench::Stopwatch watch;
    watch.time([&] {
        for (auto _ : state) {
            bool ok = packpic::PUTPIC(g_block, sizeof g_block, 181, 11);
            benchmark::DoNotOptimize(ok);
            benchmark::ClobberMemory();
        }
    });
    bench::report_goal(state, "under 1 us", watch.mean_seconds() / static_cast<double>(state.iterations()) < 1e-6);
}
BENCHMARK(BM_PutPicPreview);

}  // namespace
