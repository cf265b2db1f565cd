// Random key streams through the headless runner: whatever is typed, the run
// ends in a known way and the grid shows what the preview holds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/screen/grid.h"
#include "platform/display.h"
#include "support/program.h"

using testing_support::pixel;
using testing_support::run_keys;
using testing_support::TempDir;

namespace {

constexpr unsigned kSeed = 20261222;
constexpr int kRuns = 24;
constexpr int kKeysPerRun = 250;

// Pieces of a key stream and how often each is drawn.
struct Piece {
    int weight;
    std::vector<std::string> choices;
};

const std::vector<Piece>& pieces() {
    static const std::vector<Piece> table = {
        {30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e", "f", "A", "F"}},
        {30, {"<Up>", "<Down>", "<Left>", "<Right>", "|", "~", "`"}},
        {6, {"<F1>", "<F2>", "<F5>", "<F10>", "<Shift-F1>", "<Shift-F5>", "<Alt-T>", "<Alt-D>"}},
        {4, {"<Alt-B>", "<Alt-P>"}},
        {6, {"<Alt-R>", "<Alt-G>", "<Alt-S>", "<Alt-L>", "<Alt-A>", "<Alt-M>", "<Alt-C>"}},
        {10, {"p", "q", "x", "y", "n", "z", "<Enter>", "<Esc>", "<Backspace>", "<Tab>", " "}},
        {1, {"<Alt-Q>", "<Alt-Q>y"}},
        {1, {"<Ext-3B>", "<Ext-47>", "<Ext-51>", "<Ext-59>", "<Ext-86>", "<Chr-7F>", "<Chr-E1>"}},
    };
    return table;
}

// File names stay in the test's directory: no dots, separators or drives.
std::string random_stream(std::mt19937& rng, int keys) {
    std::vector<int> weights;
    for (const Piece& p : pieces()) weights.push_back(p.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::string script;
    for (int k = 0; k < keys; ++k) {
        const auto& choices = pieces()[pick(rng)].choices;
        script += choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
    }
    std::string ctrl_break = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? "<Ctrl-Break>" : "";
    return script + ctrl_break;
}

TEST(KeyStream, RandomKeysEndCleanlyAndTheGridShowsThePreview) {
    std::mt19937 rng(kSeed);
    int checked = 0;
    for (int run = 0; run < kRuns; ++run) {
        TempDir dir;
        std::string keys = random_stream(rng, kKeysPerRun);
        SCOPED_TRACE("run " + std::to_string(run) + ": " + keys);
        int status = run_keys(keys);
        EXPECT_TRUE(status == 0 || status == 3 || status == 255) << "status " << status;
        if (platform::display().mode != platform::VideoMode::Graphics320x200) continue;  // ended on the text screen
        ++checked;
        for (int i = 1; i <= 16; ++i)
            for (int j = 1; j <= 16; ++j)
                ASSERT_EQ(pixel(10 * i + 5, 10 * j + 5), pixel(editor::PREVIEWX(i), editor::PREVIEWY(j)))
                    << "cell (" << i << ", " << j << ")";
    }
    // Most runs end on the graphics screen; a stream that never did would check nothing.
    EXPECT_GE(checked, kRuns / 2);
}

}  // namespace
