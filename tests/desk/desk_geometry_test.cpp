// Where a pointer is on the editing screen, and the keys a mouse action types.
#include <gtest/gtest.h>

#include "host/desk/geometry.h"
#include "host/desk/mouse.h"
#include "platform/scancode.h"

namespace {

using host::desk::Cell;
using host::desk::Keys;
using host::desk::Place;
using Kind = host::desk::Place::Kind;
namespace scan = platform::scan;

TEST(DeskGeometry, PixelsToCellsSwatchesAndNothing) {
    struct Case {
        int x, y;
        Kind kind;
        int i, j, swatch;
    } cases[] = {
        {15, 15, Kind::Cell, 1, 1, 0},                                        // centre of the first cell
        {10, 10, Kind::Cell, 1, 1, 0},                                        // the frame's corner
        {19, 19, Kind::Cell, 1, 1, 0},                                        // last interior pixel
        {20, 15, Kind::Cell, 2, 1, 0},                                        // the line goes to the cell on its right
        {170, 170, Kind::Cell, 16, 16, 0},                                    // the frame's far corner closes cell 16
        {165, 95, Kind::Cell, 16, 9, 0},    {9, 15, Kind::Nothing, 0, 0, 0},  // left of the frame
        {171, 15, Kind::Nothing, 0, 0, 0},                                    // right of it
        {185, 15, Kind::Nothing, 0, 0, 0},                                    // the preview
        {10, 178, Kind::Swatch, 0, 0, 0},                                     // swatch 0, its top left ...
        {16, 186, Kind::Swatch, 0, 0, 0},                                     // ... and bottom right
        {17, 180, Kind::Nothing, 0, 0, 0},                                    // the gap before swatch 1
        {18, 180, Kind::Swatch, 0, 0, 1},   {136, 186, Kind::Swatch, 0, 0, 15},
        {12, 187, Kind::Nothing, 0, 0, 0},  // between swatch and label
        {8, 192, Kind::Swatch, 0, 0, 0},    // label "0" starts two pixels left of its swatch
        {15, 199, Kind::Swatch, 0, 0, 0},   {16, 192, Kind::Swatch, 0, 0, 1},  // label "1"
        {135, 199, Kind::Swatch, 0, 0, 15},                                    // label "F"
        {136, 195, Kind::Nothing, 0, 0, 0},                                    // past the labels
        {300, 100, Kind::Nothing, 0, 0, 0},                                    // the command panel
    };
    for (const Case& c : cases) {
        Place p = host::desk::place_at(c.x, c.y);
        EXPECT_EQ(p.kind, c.kind) << c.x << "," << c.y;
        if (c.kind == Kind::Cell) {
            EXPECT_EQ(p.cell, (Cell{c.i, c.j})) << c.x << "," << c.y;
        }
        if (c.kind == Kind::Swatch) {
            EXPECT_EQ(p.swatch, c.swatch) << c.x << "," << c.y;
        }
    }
}

// The way as letters: R, L, D, U for the four cursor keys.
std::string way(Cell from, Cell to) {
    Keys keys;
    host::desk::append_way(from, to, keys);
    std::string out;
    for (const auto& k : keys) {
        EXPECT_EQ(k.ch, 0);
        out += k.scan == scan::kRight  ? 'R'
               : k.scan == scan::kLeft ? 'L'
               : k.scan == scan::kDown ? 'D'
               : k.scan == scan::kUp   ? 'U'
                                       : '?';
    }
    return out;
}

TEST(DeskMouse, ShortestWayWrapsOnlyWhenShorter) {
    struct Case {
        Cell from, to;
        const char* keys;
    } cases[] = {
        {{1, 1}, {1, 1}, ""},         {{1, 1}, {3, 4}, "RRDDD"},
        {{1, 1}, {16, 1}, "L"},                                      // round the left edge
        {{1, 1}, {1, 16}, "U"},                                      // round the top
        {{16, 16}, {1, 1}, "RD"},     {{1, 1}, {9, 1}, "RRRRRRRR"},  // eight either way: no wrap
        {{9, 1}, {1, 1}, "LLLLLLLL"}, {{1, 9}, {1, 1}, "UUUUUUUU"},
        {{1, 1}, {10, 1}, "LLLLLLL"},  // seven round, nine straight
        {{5, 14}, {3, 2}, "LLDDDD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(way(c.from, c.to), c.keys) << c.from.i << "," << c.from.j << " -> " << c.to.i << "," << c.to.j;
}

TEST(DeskMouse, LineWalkTakesEveryCellCrossedWithoutGaps) {
    struct Case {
        Cell from, to;
    } cases[] = {
        {{1, 1}, {16, 1}}, {{16, 16}, {1, 16}}, {{3, 1}, {3, 16}}, {{1, 1}, {16, 16}},
        {{1, 1}, {16, 7}}, {{12, 2}, {4, 15}},  {{7, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        auto cells = host::desk::line_walk(c.from, c.to);
        int dx = std::abs(c.to.i - c.from.i), dy = std::abs(c.to.j - c.from.j);
        ASSERT_EQ(static_cast<int>(cells.size()), dx + dy) << "one step a cell, across or down";
        Cell at = c.from;
        for (Cell next : cells) {
            EXPECT_EQ(std::abs(next.i - at.i) + std::abs(next.j - at.j), 1) << "neighbours";
            at = next;
        }
        EXPECT_EQ(at, c.to);
    }
    // Through a corner exactly: across first, then down.
    auto diagonal = host::desk::line_walk({1, 1}, {3, 3});
    std::vector<Cell> expected = {{2, 1}, {2, 2}, {3, 2}, {3, 3}};
    EXPECT_EQ(diagonal, expected);
    // A shallow line keeps to its row until it has crossed half a cell down.
    auto shallow = host::desk::line_walk({1, 1}, {5, 2});
    std::vector<Cell> expected_shallow = {{2, 1}, {3, 1}, {3, 2}, {4, 2}, {5, 2}};
    EXPECT_EQ(shallow, expected_shallow);
}

TEST(DeskMouse, ColourKeysBothWays) {
    for (int c = 0; c < 16; ++c) EXPECT_EQ(host::desk::colour_of_key(host::desk::colour_key(c)), c);
    EXPECT_EQ(host::desk::colour_of_key({'a', 0x1E}), 10);
    EXPECT_EQ(host::desk::colour_of_key({'g', 0x22}), -1);
    EXPECT_EQ(host::desk::colour_of_key({0, 0x30}), -1);  // Alt-B carries '0's scan code, not its character
}

}  // namespace
