// The one pointer of the window and the page: sequences of presses, moves
// and releases on places of the editing screen, and what the desk gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desk/pointer.h"

namespace {

using host::Pointer;
using host::PointerStep;
using host::desk::Action;
using host::desk::Cell;
using host::desk::Input;
using host::desk::Place;
using host::desk::Tool;

Place cell(int i, int j) { return {Place::Kind::Cell, {i, j}}; }
Place swatch(int k) { return {Place::Kind::Swatch, {}, k}; }
const Place kOff{};

std::string at(Cell c) { return std::to_string(c.i) + "," + std::to_string(c.j); }

std::string text(const Input& in) {
    switch (in.action) {
        case Action::DragStart: return "start " + at(in.from);
        case Action::DragTo: return "to " + at(in.to);
        case Action::DragEnd: return "end";
        case Action::Swatch: return "swatch " + std::to_string(in.colour);
        case Action::RightClick: return "right " + at(in.from);
        case Action::Tool:
            if (in.tool == Tool::Line) return "line " + at(in.from) + "-" + at(in.to);
            if (in.tool == Tool::Rect) return "rect " + at(in.from) + "-" + at(in.to);
            if (in.tool == Tool::Fill) return "fill " + at(in.from);
            return "other";
        default: return "other";
    }
}

// One event of a sequence.
struct Event {
    enum Kind { Press, ShiftPress, Move, Release, PressOther } kind;
    Place place{};
};
Event press(Place p) { return {Event::Press, p}; }
Event shift_press(Place p) { return {Event::ShiftPress, p}; }
Event move(Place p) { return {Event::Move, p}; }
Event release() { return {Event::Release}; }
Event press_other(Place p) { return {Event::PressOther, p}; }

// What the desk got and what a journal keeps of it, over the whole sequence.
struct Outcome {
    std::vector<std::string> inputs;
    std::vector<std::string> kept;  // whole actions, and each ended stroke as its cells
};

Outcome run(Pointer& pointer, const std::vector<Event>& events) {
    Outcome out;
    for (const Event& e : events) {
        PointerStep step;
        switch (e.kind) {
            case Event::Press: step = pointer.press(e.place, false); break;
            case Event::ShiftPress: step = pointer.press(e.place, true); break;
            case Event::Move: step = pointer.move(e.place); break;
            case Event::Release: step = pointer.release(); break;
            case Event::PressOther: step = pointer.press_other(e.place); break;
        }
        for (const Input& in : step.inputs) out.inputs.push_back(text(in));
        for (const auto& stroke : step.strokes) {
            std::string cells = "stroke";
            for (Cell c : stroke) cells += " " + at(c);
            out.kept.push_back(cells);
        }
        if (step.action) out.kept.push_back(text(*step.action));
    }
    return out;
}

TEST(Pointer, EachSequenceOfEventsGivesTheDeskItsInputsAndTheJournalWholeActions) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<std::string> inputs, kept;
    } cases[] = {
        {"a press paints its cell at once; the release alone is a click", {press(cell(3, 4))}, {"start 3,4"}, {}},
        {"a press and release on one cell",
         {press(cell(3, 4)), move(cell(3, 4)), release()},
         {"start 3,4", "end"},
         {"stroke 3,4"}},
        {"a drag paints each new cell it reaches, off the grid nothing",
         {press(cell(3, 4)), move(cell(4, 4)), move(kOff), move(cell(4, 4)), move(cell(6, 5)), release()},
         {"start 3,4", "to 4,4", "to 6,5", "end"},
         {"stroke 3,4 4,4 6,5"}},
        {"a swatch is picked on the press, and nothing follows it",
         {press(swatch(5)), move(cell(2, 2)), release()},
         {"swatch 5"},
         {"swatch 5"}},
        {"a press off the grid and the swatches starts nothing", {press(kOff), move(cell(2, 2)), release()}, {}, {}},
        {"moves with no button held give nothing", {move(cell(1, 1)), move(cell(2, 1)), release()}, {}, {}},
        {"a second press during a stroke is not another stroke",
         {press(cell(1, 1)), press(cell(9, 9)), press(swatch(2)), move(cell(1, 2)), release()},
         {"start 1,1", "to 1,2", "end"},
         {"stroke 1,1 1,2"}},
        {"the secondary button takes a colour even during a stroke",
         {press(cell(1, 1)), press_other(cell(5, 5)), press_other(kOff), release()},
         {"start 1,1", "right 5,5", "end"},
         {"right 5,5", "stroke 1,1"}},
        {"Shift makes the press a line, given whole on the release",
         {shift_press(cell(1, 1)), move(cell(2, 3)), move(kOff), move(cell(4, 4)), release()},
         {"line 1,1-4,4"},
         {"line 1,1-4,4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer pointer;
        Outcome out = run(pointer, c.events);
        EXPECT_EQ(out.inputs, c.inputs);
        EXPECT_EQ(out.kept, c.kept);
    }
}

TEST(Pointer, AStrokeLongerThanTheJournalHoldsGoesOnAsAnotherFromItsLastCell) {
    Pointer pointer(3);
    Outcome out = run(pointer, {press(cell(1, 1)), move(cell(2, 1)), move(cell(3, 1)), move(cell(4, 1)), release()});
    EXPECT_EQ(out.inputs,
              (std::vector<std::string>{"start 1,1", "to 2,1", "to 3,1", "end", "start 3,1", "to 4,1", "end"}));
    EXPECT_EQ(out.kept, (std::vector<std::string>{"stroke 1,1 2,1 3,1", "stroke 3,1 4,1"}));
}

TEST(Pointer, AToolTakesThePressAndGivesItsShapeOnTheRelease) {
    struct Case {
        Tool tool;
        std::vector<std::string> inputs;
    } cases[] = {
        {Tool::Rect, {"rect 2,2-5,6"}}, {Tool::Fill, {"fill 5,6"}},  // where the button was let go
    };
    for (const Case& c : cases) {
        Pointer pointer;
        EXPECT_FALSE(pointer.tools().key(c.tool, std::nullopt, 0, 0, {}).has_value()) << "picking a tool gives nothing";
        Outcome out = run(pointer, {press(cell(2, 2)), move(cell(3, 3)), move(kOff), move(cell(5, 6)), release()});
        EXPECT_EQ(out.inputs, c.inputs);
        EXPECT_EQ(out.kept, c.inputs);
    }
}

TEST(Pointer, ThePointersCellIsKnownWithOrWithoutAButtonHeld) {
    Pointer pointer;
    EXPECT_FALSE(pointer.over());
    pointer.move(cell(7, 8));
    EXPECT_EQ(pointer.over(), (Cell{7, 8}));
    pointer.move(swatch(3));
    EXPECT_FALSE(pointer.over()) << "a swatch is no cell for a paste";
    pointer.press(cell(2, 2), false);
    EXPECT_EQ(pointer.over(), (Cell{2, 2}));
}

}  // namespace
