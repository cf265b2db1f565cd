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
// The cell is left at its default, because a swatch is told apart by its number alone.
Place swatch(int k) { return {Place::Kind::Swatch, {}, k}; }
// Places on the preview count on through three tiles each way, 1 to 48, so they go beyond the
// grid's 16.
Place tile(int i, int j) { return {Place::Kind::Tile, {i, j}}; }
// A default Place stands for a point over neither the grid, a swatch nor the preview.
const Place kOff{};

std::string at(Cell c) { return std::to_string(c.i) + "," + std::to_string(c.j); }

// Puts an input into a short word and its cells, so that expected sequences can be written as
// strings. "to" and "paint" are kept apart on purpose: the first is a DragTo, the second a PaintTo
// that paints just its own cell. An action or tool without a case here becomes "other", so a new
// one needs its own text before tests can tell it apart.
std::string text(const Input& in) {
    switch (in.action) {
        case Action::DragStart: return "start " + at(in.from);
        case Action::DragTo: return "to " + at(in.to);
        case Action::PaintTo: return "paint " + at(in.to);
        case Action::DragEnd: return "end";
        case Action::Swatch: return "swatch " + std::to_string(in.colour);
        case Action::RightClick: return "right " + at(in.from);
        case Action::Tool:
            if (in.tool == Tool::Line) return "line " + at(in.from) + "-" + at(in.to);
            if (in.tool == Tool::Rect) return "rect " + at(in.from) + "-" + at(in.to);
            // A fill has one cell, carried in from; to is not looked at.
            if (in.tool == Tool::Fill) return "fill " + at(in.from);
            return "other";
        default: return "other";
    }
}

// One event of a sequence.
struct Event {
    enum Kind { Press, ShiftPress, Move, Release, PressOther } kind;
    // The default lets release() be written without a place.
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

// The pointer is the caller's and keeps its state between calls, so a sequence may stop with the
// button still down and be looked at afterwards. Within one event the strokes are noted first,
// then the paints, then the whole action, and the expected lists follow that order.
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
        // This is a list because one event may end a stroke; while a stroke is still going on
        // nothing is kept for it, as the cases without a release show.
        for (const auto& stroke : step.strokes) {
            std::string cells = "stroke";
            for (Cell c : stroke) cells += " " + at(c);
            out.kept.push_back(cells);
        }
        for (const auto& stroke : step.paints) {
            std::string cells = "paint";
            for (Cell c : stroke) cells += " " + at(c);
            out.kept.push_back(cells);
        }
        if (step.action) out.kept.push_back(text(*step.action));
    }
    return out;
}

// A pointer whose main button uses the tool of this key.
Pointer with_tool(Tool tool) {
    // The tool is picked the way a key would pick it, before any press, and the pointer is then
    // returned ready for a sequence.
    Pointer pointer;
    pointer.tools().key(tool, std::nullopt, 0, 15, {});
    return pointer;
}

// On the tiled preview a stroke paints the grid cell each of its cells
// shows, the column and row modulo 16, and nothing between: across a tile's
// edge it goes on at the opposite edge, not the long way across the grid.
// It paints with the pencil whatever the tool, and only over the preview.
TEST(Pointer, AStrokeOnTheTiledPreviewPaintsTheCellsItShowsModulo16) {
    // The modulo counts from 1: place (20, 35) is cell (4, 3), since 19 mod 16 + 1 = 4 and 34 mod
    // 16 + 1 = 3, and place 48 is cell 16, not 0. A drag from column 15 to 18 therefore paints 15,
    // 16, 1 and 2. In the last case the display's cell (3, 3) gives nothing, and the stroke goes
    // on when the pointer is back over the preview.
    struct Case {
        const char* what;
        Tool tool;
        std::vector<Event> events;
        std::vector<std::string> inputs, kept;
    } cases[] = {
        {"a click in the middle tile",
         Tool::Pencil,
         {press(tile(20, 35)), release()},
         {"start 4,3", "end"},
         {"paint 4,3"}},
        {"a click in the first tile and in the last",
         Tool::Rect,
         {press(tile(1, 1)), release(), press(tile(48, 48)), release()},
         {"start 1,1", "end", "start 16,16", "end"},
         {"paint 1,1", "paint 16,16"}},
        {"a drag across a tile's edge",
         Tool::Pencil,
         {press(tile(15, 5)), move(tile(18, 5)), release()},
         {"start 15,5", "paint 16,5", "paint 1,5", "paint 2,5", "end"},
         {"paint 15,5 16,5 1,5 2,5"}},
        {"off the preview it waits, and the display's cells are not its own",
         Tool::Pencil,
         {press(tile(16, 16)), move(kOff), move(cell(3, 3)), move(tile(17, 16)), release()},
         {"start 16,16", "paint 1,16", "end"},
         {"paint 16,16 1,16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer pointer = with_tool(c.tool);
        Outcome out = run(pointer, c.events);
        EXPECT_EQ(out.inputs, c.inputs);
        // These strokes are kept as "paint" and not "stroke", because neighbours in the list may
        // lie at opposite edges of the grid, as 16,5 and 1,5 do.
        EXPECT_EQ(out.kept, c.kept);
    }
}

// The pixel-perfect pencil leaves out the cell where a stroke turns an L;
// it holds the newest cell back (shown over the display) until the next one
// says whether it is such a corner.
TEST(Pointer, APixelPerfectStrokeLeavesOutTheCornerOfEveryL) {
    // In the first case (4, 3) shares a side with both (3, 3) and (4, 4), which touch only at a
    // corner, so it is dropped. In the turn after a run, (3, 1) goes for the same reason, but (3,
    // 2) stays: the cell kept before it is now (2, 1), which it meets only at a corner. The
    // pressed cell is not held back; it goes out with the start. The last cell has no successor to
    // judge it, so the release paints it.
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<std::string> inputs, kept;
    } cases[] = {
        {"right then down: the turn is left out",
         {press(cell(3, 3)), move(cell(4, 3)), move(cell(4, 4)), release()},
         {"start 3,3", "paint 4,4", "end"},
         {"paint 3,3 4,4"}},
        {"a diagonal move walks a staircase, which becomes the diagonal",
         {press(cell(1, 1)), move(cell(4, 4)), release()},
         {"start 1,1", "paint 2,2", "paint 3,3", "paint 4,4", "end"},
         {"paint 1,1 2,2 3,3 4,4"}},
        {"a straight run keeps every cell",
         {press(cell(1, 1)), move(cell(2, 1)), move(cell(3, 1)), release()},
         {"start 1,1", "paint 2,1", "paint 3,1", "end"},
         {"paint 1,1 2,1 3,1"}},
        {"a turn after a run leaves out the turn",
         {press(cell(1, 1)), move(cell(3, 1)), move(cell(3, 3)), release()},
         {"start 1,1", "paint 2,1", "paint 3,2", "paint 3,3", "end"},
         {"paint 1,1 2,1 3,2 3,3"}},
        {"on the tiled preview too, across an edge",
         {press(tile(16, 1)), move(tile(17, 1)), move(tile(17, 2)), release()},
         {"start 16,1", "paint 1,2", "end"},
         {"paint 16,1 1,2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pointer pointer = with_tool(Tool::PixelPencil);
        Outcome out = run(pointer, c.events);
        EXPECT_EQ(out.inputs, c.inputs);
        EXPECT_EQ(out.kept, c.kept);
    }
    Pointer pointer = with_tool(Tool::PixelPencil);
    // There is no release here on purpose: after one, (4, 3) would have been painted and nothing
    // would be held back to show.
    run(pointer, {press(cell(3, 3)), move(cell(4, 3))});
    EXPECT_EQ(pointer.preview(7, {}).cells, (std::vector<Cell>{{4, 3}})) << "the cell held back is shown";
}

TEST(Pointer, EachSequenceOfEventsGivesTheDeskItsInputsAndTheJournalWholeActions) {
    // The inputs go out as the events come, the kept text only once an action is whole, so the
    // lone press has an input and nothing kept. Moves within the last cell reached add nothing,
    // even after a trip off the grid. That also explains the order with the secondary button:
    // "right 5,5" is whole at once and comes before "stroke 1,1", which waits for the release.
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
        // No tool is picked, so a plain press starts a freehand stroke of "to" steps; a new
        // pointer for each case keeps a press left unreleased from reaching the next one.
        Pointer pointer;
        Outcome out = run(pointer, c.events);
        EXPECT_EQ(out.inputs, c.inputs);
        EXPECT_EQ(out.kept, c.kept);
    }
}

TEST(Pointer, AStrokeLongerThanTheJournalHoldsGoesOnAsAnotherFromItsLastCell) {
    // The limit is three cells to a stroke, small enough for a short drag to go past it.
    Pointer pointer(3);
    // The stroke is full with (1, 1), (2, 1) and (3, 1), so reaching (4, 1) ends it and starts
    // another at (3, 1). Starting at the last cell, not the new one, keeps the line joined, and
    // both parts have their own start and end.
    Outcome out = run(pointer, {press(cell(1, 1)), move(cell(2, 1)), move(cell(3, 1)), move(cell(4, 1)), release()});
    EXPECT_EQ(out.inputs,
              (std::vector<std::string>{"start 1,1", "to 2,1", "to 3,1", "end", "start 3,1", "to 4,1", "end"}));
    EXPECT_EQ(out.kept, (std::vector<std::string>{"stroke 1,1 2,1 3,1", "stroke 3,1 4,1"}));
    // So does one that paints just its cells, its corners still left out
    // across the join.
    Pointer perfect(3);
    perfect.tools().key(Tool::PixelPencil, std::nullopt, 0, 15, {});
    // (3, 1) fills the first stroke. (4, 1) then turns out to be the corner between (3, 1) and (4,
    // 2), so it is in neither part, and the second runs straight from 3,1 to 4,2. The test for a
    // corner thus has to remember cells from before the join.
    out = run(perfect, {press(cell(1, 1)), move(cell(3, 1)), move(cell(4, 1)), move(cell(4, 2)), release()});
    EXPECT_EQ(out.inputs, (std::vector<std::string>{"start 1,1", "paint 2,1", "paint 3,1", "end", "start 3,1",
                                                    "paint 4,2", "end"}));
    EXPECT_EQ(out.kept, (std::vector<std::string>{"paint 1,1 2,1 3,1", "paint 3,1 4,2"}));
}

TEST(Pointer, AToolTakesThePressAndGivesItsShapeOnTheRelease) {
    // The same strings serve for the inputs and for what is kept, since a shape is one whole
    // action in both. The rectangle spans the pressed cell and the last one reached, while the
    // fill ignores where the press was.
    struct Case {
        Tool tool;
        std::vector<std::string> inputs;
    } cases[] = {
        {Tool::Rect, {"rect 2,2-5,6"}}, {Tool::Fill, {"fill 5,6"}},  // where the button was let go
    };
    for (const Case& c : cases) {
        Pointer pointer;
        EXPECT_FALSE(pointer.tools().key(c.tool, std::nullopt, 0, 0, {}).has_value()) << "picking a tool gives nothing";
        // Nothing may come out for the cells passed on the way: (3, 3) is only a passing end of
        // the shape, and going off the grid does not cancel it.
        Outcome out = run(pointer, {press(cell(2, 2)), move(cell(3, 3)), move(kOff), move(cell(5, 6)), release()});
        EXPECT_EQ(out.inputs, c.inputs);
        EXPECT_EQ(out.kept, c.inputs);
    }
}

TEST(Pointer, ThePointersCellIsKnownWithOrWithoutAButtonHeld) {
    Pointer pointer;
    // Before any event the pointer is over no cell, so callers must be ready for an empty result.
    EXPECT_FALSE(pointer.over());
    pointer.move(cell(7, 8));
    EXPECT_EQ(pointer.over(), (Cell{7, 8}));
    pointer.move(swatch(3));
    EXPECT_FALSE(pointer.over()) << "a swatch is no cell for a paste";
    // A press sets the cell by itself, with no move before it, and replaces the empty result the
    // swatch left.
    pointer.press(cell(2, 2), false);
    EXPECT_EQ(pointer.over(), (Cell{2, 2}));
}

}  // namespace
