// The desk through whole runs of the program: host actions give the screen
// of the keys they stand for, undo and redo give back whole states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "editor/screen/grid.h"
#include "host/desk/desk.h"
#include "host/desk/runner.h"
#include "host/desk/savestate.h"
#include "host/script/keyscript.h"
#include "host/script/script_reader.h"
#include "platform/console.h"
#include "platform/halt.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "support/program.h"

namespace {

using host::desk::StateImage;
using testing_support::run_keys;

StateImage state_after(const std::string& keys) {
    run_keys(keys);
    StateImage image;
    host::desk::capture_state(image);
    return image;
}

// Which regions of two states differ, by name, for a readable failure.
std::string differing_regions(const StateImage& a, const StateImage& b) {
    std::string out;
    std::size_t at = 0;
    for (const auto& r : host::desk::state_regions()) {
        if (std::memcmp(a.data() + at, b.data() + at, r.size) != 0)
            out += std::string(out.empty() ? "" : ", ") + r.name;
        at += r.size;
    }
    return out;
}

int cell_centre(int i, int j) { return testing_support::pixel(10 * i + 5, 10 * j + 5); }

TEST(DeskActions, EachGivesTheScreenOfTheKeysItStandsFor) {
    struct Case {
        const char* actions;
        const char* keys;
    } cases[] = {
        {"<Click-3-4>", "<Right><Right><Down><Down><Down>F"},
        {"5<Click-16-1>", "5<Left>5"},
        {"<Click-1-9>", "<Down><Down><Down><Down><Down><Down><Down><Down>F"},
        {"7<Right><RightClick-1-1><Click-4-1>", "7<Right><Left><Right><Right><Right>7"},
        {"2<Right>9<RightClick-2-1><Swatch-3><Click-1-2>", "2<Right>9<Left><Down>3"},
        {"<Swatch-0><Click-2-2>", "<Right><Down>0"},
        {"<Drag-1-1-4-1>", "F<Right>F<Right>F<Right>F"},
        {"a<Drag-2-3-2-1>", "a<Right><Down><Down>A<Up>A<Up>A"},  // the mouse types capitals
        {"<Drag-1-1-3-3>", "F<Right>F<Down>F<Right>F<Down>F"},
        {"<clicK-2-1><RIGHTCLICK-1-1><swatch-4><Click-3-1>", "<Right>F<Left><Right><Right>4"},
        // At a question a click does nothing, and neither does it after.
        {"<Alt-Q><Click-5-5>n", "<Alt-Q>n"},
        {"<Alt-Q><Drag-1-1-5-1>n", "<Alt-Q>n"},
    };
    for (const Case& c : cases) {
        StateImage by_actions = state_after(c.actions);
        StateImage by_keys = state_after(c.keys);
        EXPECT_EQ(differing_regions(by_actions, by_keys), "") << c.actions << " against " << c.keys;
    }
}

TEST(DeskActions, BrushIsTheLastColourKeyTypedAtTheCommandLoop) {
    testing_support::TempDir dir;
    run_keys("<Click-2-1>");
    EXPECT_EQ(cell_centre(2, 1), 15) << "before any colour key";
    run_keys("3<Click-2-1>");
    EXPECT_EQ(cell_centre(2, 1), 3);
    // A 5 typed into a file name is no colour key.
    run_keys("3<Alt-R>5<Enter><Click-2-1>");
    EXPECT_TRUE(dir.exists("5.GRA"));
    EXPECT_EQ(cell_centre(2, 1), 3);
    // A right click takes the colour of the cell, not of what is under the cursor box.
    run_keys("c<Right><Right><RightClick-1-1><Click-2-2>");
    EXPECT_EQ(cell_centre(2, 2), 12);
}

TEST(DeskUndo, UndoAfterBlankGivesBackTheWholeState) {
    const std::string picture = "5<Right>a<Down>3<F3><Right>e";
    StateImage before = state_after(picture);
    StateImage blank = state_after(picture + "<Alt-B>");
    ASSERT_NE(differing_regions(before, blank), "");
    EXPECT_EQ(differing_regions(state_after(picture + "<Alt-B><Undo>"), before), "");
    EXPECT_EQ(differing_regions(state_after(picture + "<Alt-B><Undo><Redo>"), blank), "");
    // Each undo is one command back; the palette rotation comes back too.
    EXPECT_EQ(differing_regions(state_after(picture + "<Undo><Undo><Undo>"), state_after("5<Right>a<Down>3")), "");
    // A new command drops what could have been redone.
    EXPECT_EQ(differing_regions(state_after(picture + "<Undo>1<Redo>"), state_after("5<Right>a<Down>3<F3><Right>1")),
              "");
}

TEST(DeskUndo, OneStepForEachMouseActionAndNoneForCommandsThatChangeNothing) {
    StateImage start = state_after("");
    EXPECT_EQ(differing_regions(state_after("<Drag-1-1-9-6><Undo>"), start), "");
    EXPECT_EQ(differing_regions(state_after("<Click-7-7><Undo>"), start), "");
    // "g" is no command, so the one undo takes back the paint before it.
    EXPECT_EQ(differing_regions(state_after("4ggg<Undo>"), start), "");
    // More undos than steps stop at the first state.
    EXPECT_EQ(differing_regions(state_after("4<Right><Undo><Undo><Undo><Undo>"), start), "");
}

TEST(DeskUndo, AtAPromptUndoAndRedoAreTheKeysTheyAreOnThePc) {
    EXPECT_EQ(differing_regions(state_after("<Alt-Q><Undo>"), state_after("<Alt-Q><Chr-1A>")), "");
    EXPECT_EQ(differing_regions(state_after("4<Alt-Q><Redo>"), state_after("4<Alt-Q><Chr-19>")), "");
}

TEST(DeskUndo, UndoAfterASaveLeavesTheFile) {
    testing_support::TempDir dir;
    run_keys("5<Right>a<Alt-R>PIC<Enter>");
    std::vector<uint8_t> saved = dir.read("PIC.GRA");
    ASSERT_EQ(saved.size(), 140u);
    StateImage after = state_after("5<Right>a<Alt-R>UNDONE<Enter><Undo><Undo><Undo><Undo>");
    EXPECT_EQ(dir.read("UNDONE.GRA"), saved);
    EXPECT_EQ(differing_regions(after, state_after("")), "") << "the picture is undone, the file is not";
}

// A source that saves, as the window hears of saves, then undoes twice.
class SaveThenUndo : public host::desk::InputSource {
public:
    void more(host::desk::Desk& desk, bool wait) override {
        switch (step_++) {
            case 0: desk.key({'5', 0x06}); break;
            case 1:
                desk.file_saved();
                desk.key({'6', 0x07});
                break;
            case 2:
            case 3: desk.undo(); break;
            default:
                if (wait) throw platform::MachineOff{};
        }
    }

private:
    int step_ = 0;
};

TEST(DeskUndo, TheFirstUndoAfterASaveSaysUndoKeepsFiles) {
    std::vector<std::string> notices;
    host::desk::DeskOptions options;
    options.notice = [&](const char* text) { notices.push_back(text); };
    SaveThenUndo source;
    host::run_on_desk(source, true, options);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "undo does not unsave files");
    EXPECT_EQ(cell_centre(1, 1), 0) << "both paints undone";
}

TEST(DeskUndo, HistoryKeepsItsLimitOfSteps) {
    host::desk::DeskOptions options;
    options.undo_steps = 2;
    std::vector<host::desk::Input> inputs;
    host::KeyScriptError error;
    ASSERT_TRUE(host::parse_script_inputs("1<Right>2<Right>3<Undo><Undo><Undo><Undo><Undo>", inputs, error));
    host::ScriptInputs source(inputs);
    host::run_on_desk(source, true, options);
    StateImage limited;
    host::desk::capture_state(limited);
    // Two steps back from the third paint take back the 3 and the move
    // before it; the steps before those are gone.
    EXPECT_EQ(differing_regions(limited, state_after("1<Right>2")), "");
}

// Runs a script through the desk, keeping the whole state of each undo
// step as it is taken; then undoes every step and redoes them all, each
// state compared with the one kept for its step. The history takes a step
// by comparing only what was written since the last, so every way the
// program writes the machine must show here: the driver's boxes, the
// BIOS's text, a pointer to screen memory (a text screen's copy of the
// picture, a .GRA's preview drawn in), the program's own variables.
class EveryStepBackAndForth : public host::desk::InputSource {
public:
    explicit EveryStepBackAndForth(const std::string& script) {
        host::KeyScriptError error;
        EXPECT_TRUE(host::parse_script_inputs(script, inputs_, error)) << error.message;
    }

    // Called at every wait for a command, once the step is taken.
    void at_command(const host::desk::Desk& desk) {
        StateImage now;
        host::desk::capture_state(now);
        const std::size_t step = desk.history().undo_steps();
        if (phase_ == Phase::Script) {
            if (step == kept_.size()) kept_.push_back(now);
            return;
        }
        ASSERT_LT(step, kept_.size());
        EXPECT_EQ(differing_regions(now, kept_[step]), "")
            << "step " << step << (phase_ == Phase::Undo ? " undone" : " redone");
        ++checked_;
    }

    void more(host::desk::Desk& desk, bool wait) override {
        if (next_ < inputs_.size()) return desk.add(inputs_[next_++]);
        if (phase_ == Phase::Script) phase_ = Phase::Undo;
        if (phase_ == Phase::Undo && desk.history().undo_steps() > 0) return desk.undo();
        if (phase_ == Phase::Undo) phase_ = Phase::Redo;
        if (phase_ == Phase::Redo && desk.history().redo_steps() > 0) return desk.redo();
        if (wait) throw platform::MachineOff{};
    }

    std::size_t steps() const { return kept_.size(); }
    int checked() const { return checked_; }

private:
    enum class Phase { Script, Undo, Redo };
    std::vector<host::desk::Input> inputs_;
    std::size_t next_ = 0;
    Phase phase_ = Phase::Script;
    std::vector<StateImage> kept_;
    int checked_ = 0;
};

TEST(DeskUndo, EveryStepTakenAsTheMachineWroteItComesBackByteForByte) {
    testing_support::TempDir dir;
    const char* scripts[] = {
        // Paints, moves and the drawing tools: the driver's boxes.
        "5<Right>a<Down>3<Left><Left>c<Up><Up>9<Drag-2-2-6-9><Fill-16-16><F3><F3>",
        // A save and loads: a text screen keeps a copy of the picture, a
        // .GRA's preview is drawn straight into screen memory.
        "1<Right>2<Right>3<Alt-R>PIC<Enter><Alt-B>7<Alt-G>PIC<Enter><Right>4<Alt-P>",
        "6<Down>e<Alt-S>PIC<Enter><Alt-B><Alt-L>PIC<Enter>2<Alt-A>WORDS<Enter><Alt-B><Alt-M>WORDS<Enter>",
        // The palette, and a load that fails with a report on the text screen.
        "<Alt-D>3c<Alt-D>5a8<Right><Alt-T>b<Alt-G>NONE<Enter>z<Left>d",
    };
    for (const char* script : scripts) {
        EveryStepBackAndForth source(script);
        host::desk::DeskOptions options;
        host::desk::Desk* running = nullptr;
        options.at_command = [&] { source.at_command(*running); };
        host::desk::Desk desk(source, options);
        running = &desk;
        host::run_editor(desk);
        EXPECT_GT(source.steps(), 8u) << script;
        EXPECT_GE(source.checked(), static_cast<int>(2 * (source.steps() - 1))) << script;
    }
}

// Types a first script and keeps the state at its command loop; then types
// each run of keys and, back at the command loop, puts the machine back by
// what the run wrote in screen memory. Each time the machine must be the
// kept state byte for byte, and another watch must have seen every chunk of
// screen memory whose bytes the putting back changed.
class PutBackAfterEachRun : public platform::keyboard::KeySource {
public:
    PutBackAfterEachRun(const std::string& first, const std::vector<std::string>& runs) {
        keys_.push_back(parse(first));
        for (const std::string& run : runs) keys_.push_back(parse(run));
    }

    void fill(bool wait) override {
        if (next_ < keys_[run_].size()) return platform::keyboard::push(keys_[run_][next_++]);
        if (!wait) return;
        ASSERT_TRUE(editor::AWAITINGCOMMAND && !platform::crt::state().pending_scan) << "run " << run_;
        if (run_ == 0) {
            host::desk::capture_state(start_);
            written_.take();
            other_.take();
        } else {
            put_back();
        }
        if (++run_ == keys_.size()) throw platform::MachineOff{};
        next_ = 0;
    }

    std::size_t put_back_runs() const { return put_back_; }

private:
    static std::vector<platform::keyboard::Key> parse(const std::string& text) {
        std::vector<platform::keyboard::Key> keys;
        host::KeyScriptError error;
        EXPECT_TRUE(host::parse_script_keys(text, keys, error)) << error.message;
        return keys;
    }

    void put_back() {
        SCOPED_TRACE(testing::Message() << "after run " << run_);
        const platform::ScreenWrites run = written_.take();
        other_.take();
        const std::vector<uint8_t> before(platform::screen_bytes(), platform::screen_bytes() + platform::kScreenBytes);
        host::desk::restore_written(start_, run);
        written_.take();
        StateImage now;
        host::desk::capture_state(now);
        EXPECT_EQ(differing_regions(now, start_), "");
        const platform::ScreenWrites seen = other_.take();
        for (std::size_t c = 0; c < platform::kScreenChunks; ++c) {
            const std::size_t at = c * platform::kScreenChunkBytes;
            if (std::memcmp(before.data() + at, platform::screen_bytes() + at, platform::kScreenChunkBytes) != 0) {
                EXPECT_TRUE(seen.chunks >> c & 1) << "chunk " << c << " changed unmarked";
            }
        }
        if (run.pointer_taken) {
            EXPECT_TRUE(seen.pointer_taken) << "the program's copy of the screen put back unseen";
        }
        ++put_back_;
    }

    std::vector<std::vector<platform::keyboard::Key>> keys_;
    std::size_t run_ = 0, next_ = 0, put_back_ = 0;
    StateImage start_;
    platform::ScreenWatch written_;  // what was written since the machine was start_
    platform::ScreenWatch other_;    // a watch of someone else's
};

TEST(SaveStates, AMachinePutBackByWhatItWroteIsTheStateItWasIn) {
    testing_support::TempDir dir;
    const std::vector<std::string> runs = {
        "5<Right>a<Down>3",                 // the driver's boxes and pixels
        "<Alt-G>PIC<Enter>",                // a .GRA's preview drawn straight into screen memory
        "<Alt-M>WORDS<Enter>",              // a text screen, which keeps a copy of the picture
        "<Alt-D>3c",                        // the palette
        "<Alt-G>NONE<Enter>z",              // a report of a load that failed
        "",                                 // nothing
        "<Alt-L>PIC<Enter><Alt-B>9<Down>",  // a .GFX and the blank picture
    };
    PutBackAfterEachRun source("1<Right>2<Right>3<Alt-R>PIC<Enter><Alt-S>PIC<Enter><Alt-A>WORDS<Enter><Left>", runs);
    host::run_editor(source);
    EXPECT_EQ(source.put_back_runs(), runs.size());
}

}  // namespace
