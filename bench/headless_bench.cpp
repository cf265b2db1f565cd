// The headless runner: start-up to the first key read, long key scripts, and
// a .GRA save and load end to end. Targets on the development machine:
// start-up under 5 ms, 10,000 keys under 50 ms, a save or a load under 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/keyscript.h"
#include "host/runner.h"

namespace {

std::vector<platform::keyboard::Key> keys_of(const std::string& script) {
    std::vector<platform::keyboard::Key> keys;
    host::KeyScriptError error;
    if (!host::parse_key_script(script, keys, error)) std::abort();
    return keys;
}

void run_script(benchmark::State& state, const std::vector<platform::keyboard::Key>& keys) {
    for (auto _ : state) {
        host::ScriptKeys source(keys);
        benchmark::DoNotOptimize(host::run_editor(source));
    }
}

void BM_StartupToFirstKey(benchmark::State& state) { run_script(state, {}); }
BENCHMARK(BM_StartupToFirstKey)->Unit(benchmark::kMillisecond);

void BM_TenThousandKeysWithoutCommand(benchmark::State& state) {
    run_script(state, keys_of(std::string(10000, 'g')));
}
BENCHMARK(BM_TenThousandKeysWithoutCommand)->Unit(benchmark::kMillisecond);

// Paints every cell, moving right along each row and down at its end, and
// round again: 10,000 keys, half of them paints and half cursor moves.
void BM_TenThousandKeysPaintAndMove(benchmark::State& state) {
    std::vector<platform::keyboard::Key> keys;
    const char colours[] = "0123456789ABCDEF";
    for (int n = 0; keys.size() < 10000; ++n) {
        keys.push_back(host::key_for_char(static_cast<unsigned char>(colours[n % 16])));
        keys.push_back(n % 16 == 15 ? platform::keyboard::Key{0, 0x50} : platform::keyboard::Key{0, 0x4D});
    }
    run_script(state, keys);
}
BENCHMARK(BM_TenThousandKeysPaintAndMove)->Unit(benchmark::kMillisecond);

class BenchDir {
public:
    BenchDir() {
        char tmpl[] = "/tmp/mosaiko-bench-XXXXXX";
        path_ = mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~BenchDir() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_, old_;
};

// A save and a load through the keys a user types, each on top of the
// start-up that BM_StartupToFirstKey measures alone.
void BM_GraSave(benchmark::State& state) {
    BenchDir dir;
    run_script(state, keys_of("5<Right>a<Alt-R>bench<Enter>"));
}
BENCHMARK(BM_GraSave)->Unit(benchmark::kMicrosecond);

void BM_GraLoad(benchmark::State& state) {
    BenchDir dir;
    {
        host::ScriptKeys source(keys_of("5<Right>a<Alt-R>bench<Enter>"));
        host::run_editor(source);
    }
    run_script(state, keys_of("<Alt-G>bench<Enter>"));
}
BENCHMARK(BM_GraLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
