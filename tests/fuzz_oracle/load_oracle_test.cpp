// The load targets' kept machine: each input starts from a save state of
// the booted machine, so an input gives the same screen whatever ran before
// it, the same as on a machine booted for it alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/load_oracle.h"

namespace {

namespace fs = std::filesystem;

struct Input {
    fuzz::Load load;
    std::string what;
    std::vector<uint8_t> bytes;
};

// The seed corpus of each load, and inputs the loads refuse: an empty
// file, and bytes of no file the program writes.
std::vector<Input> inputs() {
    const std::pair<fuzz::Load, const char*> corpora[] = {
        {fuzz::Load::gra, "gra_load"}, {fuzz::Load::gfx, "gfx_load"}, {fuzz::Load::asc, "asc_load"}};
    std::vector<Input> out;
    for (const auto& [load, folder] : corpora) {
        for (const auto& e : fs::directory_iterator(fs::path(MOSAIKO_SOURCE_DIR) / "tests/fuzz/corpus" / folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            out.push_back({load,
                           e.path().filename().string(),
                           {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
        }
        out.push_back({load, std::string(folder) + ": empty", {}});
        out.push_back({load, std::string(folder) + ": 300 bytes of FF", std::vector<uint8_t>(300, 0xFF)});
    }
    return out;
}

TEST(KeptMachine, AnInputRunAfterOthersGivesTheScreenItGivesOnAFreshMachine) {
    const std::vector<Input> all = inputs();
    ASSERT_GE(all.size(), 9u);
    std::vector<fuzz::Screen> fresh;
    for (const Input& in : all)
        fresh.push_back(fuzz::screen_after_load_from_boot(in.load, in.bytes.data(), in.bytes.size()));
    // Forwards, then backwards: each input comes after different ones.
    for (std::size_t k = 0; k < all.size(); ++k)
        EXPECT_TRUE(fuzz::screen_after_load(all[k].load, all[k].bytes.data(), all[k].bytes.size()) == fresh[k])
            << all[k].what << " after the inputs before it";
    for (std::size_t k = all.size(); k-- > 0;)
        EXPECT_TRUE(fuzz::screen_after_load(all[k].load, all[k].bytes.data(), all[k].bytes.size()) == fresh[k])
            << all[k].what << " after the inputs after it";
    // The screens differ between inputs, or the comparison could not fail.
    EXPECT_FALSE(fresh.front() == fresh.back());
}

TEST(KeptMachine, EveryInputPassesTheOracle) {
    for (const Input& in : inputs()) fuzz::check_load(in.load, in.bytes.data(), in.bytes.size());
}

}  // namespace
