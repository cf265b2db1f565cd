// The converter's fuzz targets' seeds and kept crashers, replayed through
// their oracles in the ordinary test run (an oracle aborts on a finding).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/convert_oracles.h"

namespace {

namespace fs = std::filesystem;

// The name is a folder under both corpus and regressions, and the oracle gets the raw bytes of
// each file found there.
struct Target {
    const char* name;
    void (*oracle)(const uint8_t*, std::size_t);
};
constexpr Target kTargets[] = {
    {"png_reader", fuzz::check_png_reader},
    {"palette_reader", fuzz::check_palette_reader},
    {"inc_reader", fuzz::check_inc_reader},
};

TEST(ConvertFuzzReplay, SeedsAndKeptCrashersPassTheOracles) {
    for (const Target& t : kTargets) {
        std::size_t seeds = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            fs::path dir = fs::path(MOSAIKO_FUZZ_DIR) / kind / t.name;
            // Either folder may be absent, but a target without a corpus folder keeps seeds at 0
            // and fails the check after the loop.
            if (!fs::exists(dir)) continue;
            for (const auto& e : fs::directory_iterator(dir)) {
                if (!e.is_regular_file() || e.path().filename().string()[0] == '.') continue;
                SCOPED_TRACE(e.path().string());
                std::ifstream in(e.path(), std::ios::binary);
                // Stream buffer iterators skip no whitespace, so binary input arrives unchanged;
                // an empty file reaches the oracle with size 0.
                std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                t.oracle(bytes.data(), bytes.size());
                // The comparison adds 1 for a corpus file and 0 for a regression, so kept crashers
                // can't stand in for seeds.
                seeds += std::string(kind) == "corpus";
            }
        }
        EXPECT_GT(seeds, 0u) << t.name << " has no seeds";
    }
}

}  // namespace
