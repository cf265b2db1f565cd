// The drawing tools' geometry: which cells each tool covers, and what the
// picture changes make of a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/desk/tool_cells.h"

namespace {

using namespace host::desk;

// A picture from rows of hexadecimal digits, starting at its top-left; the
// rest is colour 0.
Picture picture_of(const std::vector<std::string>& rows) {
    Picture p;
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            char c = rows[j][i];
            // Takes digits and capital letters only: '7' gives 7 and 'C' gives 12, while a small
            // letter would give a number that is no colour. The arrays count from 0 with the row
            // first, whereas a Cell counts from 1 with the column first.
            p.cells[j][i] = static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
    return p;
}

// The top-left rows of a picture, as picture_of takes them.
std::vector<std::string> rows_of(const Picture& p, int width, int height) {
    std::vector<std::string> rows;
    for (int j = 0; j < height; ++j) {
        std::string row;
        // Width and height count from the top-left corner and must not go past 16. What lies
        // outside them is not compared.
        for (int i = 0; i < width; ++i) row += "0123456789ABCDEF"[p.cells[j][i]];
        rows.push_back(row);
    }
    return rows;
}

// Cells drawn as '#' on '.' rows, the top-left width x height of the grid.
std::vector<std::string> drawn(const std::vector<Cell>& cells, int width, int height) {
    // Starts with all dots and marks the cells. Cells to the right of the area or below it are
    // left out without a word, so tests that care about them check the number of cells as well.
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (Cell c : cells)
        if (c.i <= width && c.j <= height) rows[c.j - 1][c.i - 1] = '#';
    return rows;
}

// Forgets order and repeats, for comparing which cells are covered. Where a cell must come only
// once, the tests compare the list itself or its size.
std::set<std::pair<int, int>> as_set(const std::vector<Cell>& cells) {
    std::set<std::pair<int, int>> s;
    for (Cell c : cells) s.insert({c.i, c.j});
    return s;
}

TEST(ToolCells, LinesInEveryOctantJoinTheirEndsInSteps) {
    struct Case {
        Cell a, b;
    } cases[] = {
        {{1, 1}, {9, 4}}, {{1, 1}, {4, 9}}, {{9, 1}, {6, 9}}, {{9, 1}, {1, 4}},  {{9, 9}, {1, 6}},  {{9, 9}, {6, 1}},
        {{1, 9}, {4, 1}}, {{1, 9}, {9, 6}}, {{3, 3}, {3, 3}}, {{2, 5}, {12, 5}}, {{7, 16}, {7, 1}}, {{1, 1}, {16, 16}},
    };
    for (const Case& c : cases) {
        std::vector<Cell> cells = line_cells(c.a, c.b);
        // Fatal, because front() and back() may not be called on an empty list.
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), c.a);
        EXPECT_EQ(cells.back(), c.b);
        // From (1, 1) to (9, 4) the distances are 8 and 3, so the line takes 8 steps and has 9
        // cells.
        int steps = std::max(std::abs(c.b.i - c.a.i), std::abs(c.b.j - c.a.j));
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(steps + 1)) << "one cell a step of the longer axis";
        // Each cell must touch the one before it, by a side or a corner, so the line has no holes.
        for (std::size_t k = 1; k < cells.size(); ++k)
            EXPECT_TRUE(std::abs(cells[k].i - cells[k - 1].i) <= 1 && std::abs(cells[k].j - cells[k - 1].j) <= 1);
        // Holds only if a point halfway between two cells is settled the same way from both ends.
        EXPECT_EQ(as_set(cells), as_set(line_cells(c.b, c.a))) << "the same cells from the other end";
    }
    // The line falls 2 rows over 6 columns, a third of a row a step. Rounded to the nearest row,
    // columns 1 and 2 stay in row 1, columns 3 to 5 are in row 2, and 6 and 7 in row 3.
    EXPECT_EQ(drawn(line_cells({1, 1}, {7, 3}), 7, 3), (std::vector<std::string>{
                                                           "##.....",
                                                           "..###..",
                                                           ".....##",
                                                       }));
}

TEST(ToolCells, RectanglesAreTheirEdgeOrAllOfTheBox) {
    // The corners are given bottom-right first, so they have to be put in order before the edge is
    // drawn.
    EXPECT_EQ(drawn(rect_cells({4, 3}, {1, 1}, false), 4, 3), (std::vector<std::string>{"####", "#..#", "####"}));
    EXPECT_EQ(rect_cells({4, 3}, {1, 1}, true).size(), 12u);
    // In a box of one cell the four sides fall together, and the cell must still be listed once.
    EXPECT_EQ(rect_cells({5, 5}, {5, 5}, false), (std::vector<Cell>{{5, 5}}));
}

TEST(ToolCells, EllipsesAreSymmetricInTheirBoxWhateverTheOrderOfCorners) {
    // A box of one cell has no radius to divide by, and must still give its cell, outlined or
    // filled.
    EXPECT_EQ(ellipse_cells({3, 3}, {3, 3}, false), (std::vector<Cell>{{3, 3}}));
    EXPECT_EQ(ellipse_cells({3, 3}, {3, 3}, true), (std::vector<Cell>{{3, 3}}));
    // A 16 x 16 coin: round (the same turned a quarter), its top row four cells.
    std::vector<Cell> coin = ellipse_cells({16, 16}, {1, 1}, false);
    std::vector<Cell> turned_coin;
    // Swapping column and row must give the same coin, so its curve is the same along both axes.
    for (Cell c : coin) turned_coin.push_back({c.j, c.i});
    EXPECT_EQ(as_set(coin), as_set(turned_coin));
    EXPECT_EQ(drawn(coin, 16, 16)[0], "......####......");
    // Index 7 is row 8, one of the two middle rows, where the outline touches both sides of the
    // box.
    EXPECT_EQ(drawn(coin, 16, 16)[7], "#..............#");
    // Both middle lines, for boxes of odd and even sides, and corners in any order.
    const Box boxes[] = {Box::of({2, 3}, {12, 8}), Box::of({1, 1}, {16, 5}), Box::of({4, 4}, {8, 15})};
    // The boxes are 11 x 6, 16 x 5 and 5 x 12, so each has one odd and one even side. An odd side
    // has a cell in its middle, an even one has its middle between two cells.
    for (const Box& b : boxes)
        for (bool filled : {false, true}) {
            std::vector<Cell> cells = ellipse_cells(b.first, b.last, filled);
            EXPECT_EQ(as_set(cells), as_set(ellipse_cells(b.last, b.first, filled)));
            // The same box named by its other two corners, top-right and bottom-left.
            EXPECT_EQ(as_set(cells), as_set(ellipse_cells({b.first.i, b.last.j}, {b.last.i, b.first.j}, filled)));
            std::vector<Cell> flipped;
            // Turns a cell half round the centre of the box. In columns 2 to 12 the sum is 14, so
            // column 2 goes to 12 and column 7 stays where it is.
            for (Cell c : cells) flipped.push_back({b.first.i + b.last.i - c.i, b.first.j + b.last.j - c.j});
            EXPECT_EQ(as_set(cells), as_set(flipped));
            for (Cell c : cells) EXPECT_TRUE(b.holds(c));
        }
    // The outline closes the filled ellipse: every filled cell is in it or inside it.
    EXPECT_EQ(drawn(ellipse_cells({1, 1}, {7, 5}, false), 7, 5), (std::vector<std::string>{
                                                                     "..###..",
                                                                     ".#...#.",
                                                                     "#.....#",
                                                                     ".#...#.",
                                                                     "..###..",
                                                                 }));
    EXPECT_EQ(drawn(ellipse_cells({1, 1}, {7, 5}, true), 7, 5), (std::vector<std::string>{
                                                                    "..###..",
                                                                    ".#####.",
                                                                    "#######",
                                                                    ".#####.",
                                                                    "..###..",
                                                                }));
}

// The ellipse a box of w x h cells draws, held against the ellipse through
// the box's own edges, tested cell by cell with its equation: every cell
// wholly inside it is drawn, and every cell drawn has some of its square
// inside it. The outline closes: a fill started inside it covers exactly the
// filled ellipse's cells that are not outline, a cell on every row between
// the top and bottom caps and on every column between the side caps, and
// the outline is one chain of cells, each next to the one before, corners
// included.
TEST(ToolCells, AnEllipseOfEveryBoxIsClosedAndHasAnInsideOnEveryRowBetweenItsCaps) {
    for (int w = 1; w <= kGridCells; ++w)
        for (int h = 1; h <= kGridCells; ++h) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            const Cell first{kGridCells + 1 - w, 1}, last{kGridCells, h};  // against the right edge
            const auto filled = as_set(ellipse_cells(first, last, true));
            const auto outline = as_set(ellipse_cells(last, first, false));
            // The ellipse's equation at the cell's square's nearest and farthest points.
            auto value = [&](int i, int j, double towards) {
                double cx = i - first.i + 0.5 - w / 2.0, cy = j - first.j + 0.5 - h / 2.0;
                double x = std::max(0.0, std::abs(cx) + towards), y = std::max(0.0, std::abs(cy) + towards);
                return (x * x) / (w * w / 4.0) + (y * y) / (h * h / 4.0);
            };
            std::set<std::pair<int, int>> inside;  // drawn, not outline
            for (int j = first.j; j <= last.j; ++j)
                for (int i = first.i; i <= last.i; ++i) {
                    bool drawn = filled.contains({i, j});
                    if (value(i, j, 0.5) < 1) {
                        EXPECT_TRUE(drawn) << "cell " << i << ", " << j << " is wholly inside";
                    }
                    if (value(i, j, -0.5) >= 1) {
                        EXPECT_FALSE(drawn) << "cell " << i << ", " << j << " is outside";
                    }
                    if (outline.contains({i, j})) {
                        EXPECT_TRUE(drawn) << "outline cell " << i << ", " << j;
                    } else if (drawn) {
                        inside.insert({i, j});
                    }
                }
            // Each row and column one run, touching all four sides of the box.
            for (int j = first.j; j <= last.j; ++j) {
                int runs = 0;
                for (int i = first.i; i <= last.i; ++i)
                    if (filled.contains({i, j}) && !filled.contains({i - 1, j})) ++runs;
                EXPECT_EQ(runs, 1) << "row " << j;
            }
            for (int i = first.i; i <= last.i; ++i) {
                int runs = 0;
                for (int j = first.j; j <= last.j; ++j)
                    if (filled.contains({i, j}) && !filled.contains({i, j - 1})) ++runs;
                EXPECT_EQ(runs, 1) << "column " << i;
            }
            // A fill inside the outline drawn on a blank picture.
            Picture drawn_outline;
            for (auto [i, j] : outline) drawn_outline.at({i, j}) = 1;
            if (!inside.empty()) {
                auto [i, j] = *inside.begin();
                EXPECT_EQ(as_set(fill_cells(drawn_outline, {i, j})), inside) << "the fill stays inside, and fills it";
            }
            for (int j = first.j + 1; w >= 3 && j < last.j; ++j)
                EXPECT_TRUE(std::any_of(inside.begin(), inside.end(), [&](auto c) { return c.second == j; }))
                    << "row " << j << " has an inside";
            for (int i = first.i + 1; h >= 3 && i < last.i; ++i)
                EXPECT_TRUE(std::any_of(inside.begin(), inside.end(), [&](auto c) { return c.first == i; }))
                    << "column " << i << " has an inside";
            // No gaps: every outline cell is reached from one of them through
            // outline cells side by side or corner to corner.
            std::set<std::pair<int, int>> reached = {*outline.begin()};
            std::vector<std::pair<int, int>> todo = {*outline.begin()};
            while (!todo.empty()) {
                auto [i, j] = todo.back();
                todo.pop_back();
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di)
                        if (outline.contains({i + di, j + dj}) && reached.insert({i + di, j + dj}).second)
                            todo.push_back({i + di, j + dj});
            }
            EXPECT_EQ(reached, outline);
            // The box turned a quarter gives the ellipse turned a quarter.
            std::set<std::pair<int, int>> turned;
            for (Cell c : ellipse_cells({1, 1}, {h, w}, true)) turned.insert({c.j + first.i - 1, c.i});
            EXPECT_EQ(turned, filled);
        }
}

// A box four cells wide: caps of two cells, and between them the outline's
// two sides with two cells of inside on every row.
TEST(ToolCells, AThinEllipseHasTwoCellCapsAndSidesAllTheWayBetween) {
    std::vector<std::string> outline = drawn(ellipse_cells({7, 2}, {10, 15}, false), 11, 16);
    std::vector<std::string> filled = drawn(ellipse_cells({7, 2}, {10, 15}, true), 11, 16);
    EXPECT_EQ(outline[1], ".......##..");
    EXPECT_EQ(outline[14], ".......##..");
    for (int row = 3; row <= 14; ++row) {
        EXPECT_EQ(outline[row - 1], "......#..#.") << "row " << row;
        EXPECT_EQ(filled[row - 1], "......####.") << "row " << row;
    }
}

TEST(ToolCells, FillFollowsItsColourThroughAGapAndStopsAtAWall) {
    Picture gap = picture_of({
        "0010",
        "0010",
        "0000",
        "1110",
    });
    // From (4, 1) the fill goes down the right side to row 3, passes under the wall and climbs on
    // its left.
    EXPECT_EQ(drawn(fill_cells(gap, {4, 1}), 4, 4), (std::vector<std::string>{"##.#", "##.#", "####", "...#"}));
    // The picture has 256 cells and the wall takes 5 of them, two in column 3 and three in row 4.
    EXPECT_EQ(fill_cells(gap, {4, 1}).size(), 251u) << "out of the gap into the rest of the picture";
    Picture wall = picture_of({
        "0010",
        "0010",
        "1111",
    });
    // The wall closes the corner, so only its 2 x 2 cells are reached.
    EXPECT_EQ(as_set(fill_cells(wall, {1, 1})), as_set({{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    // Starting on the wall fills colour 1: two cells in column 3 and the four of row 3.
    EXPECT_EQ(fill_cells(wall, {3, 3}).size(), 6u) << "the wall is a region of its own";
    // Diagonal neighbours are not connected.
    Picture board = picture_of({"0101", "1010"});
    // The cells (1, 2) and (3, 2) have the same colour but touch (2, 1) only at a corner.
    EXPECT_EQ(fill_cells(board, {2, 1}), (std::vector<Cell>{{2, 1}}));
}

TEST(ToolCells, MirrorModesAddTheImagesAboutTheMiddles) {
    // An image lies at 17 minus the coordinate: column 2 goes to 15 and row 3 to 14. Mirror X
    // changes the column, Y the row, and XY adds the cell with both changed.
    struct Case {
        Mirror mode;
        std::set<std::pair<int, int>> cells;
    } cases[] = {
        {Mirror::Off, {{2, 3}}},
        {Mirror::X, {{2, 3}, {15, 3}}},
        {Mirror::Y, {{2, 3}, {2, 14}}},
        {Mirror::XY, {{2, 3}, {15, 3}, {2, 14}, {15, 14}}},
    };
    for (const Case& c : cases) EXPECT_EQ(as_set(mirrored({{2, 3}}, c.mode)), c.cells);
    // A cell on its own image, or two cells that are each other's, are painted once.
    EXPECT_EQ(mirrored({{3, 8}, {14, 8}}, Mirror::X), (std::vector<Cell>{{3, 8}, {14, 8}}));
}

TEST(ToolCells, TurnsOnTheWholePictureAndOnABox) {
    Picture p = picture_of({
        "123",
        "456",
        "789",
    });
    Box box = Box::of({1, 1}, {3, 3});
    // Nine different colours tell all the turns apart. For RotateCW the left column read upwards,
    // 7 4 1, becomes the top row; for ShiftLeft the 1 goes round to the right end of its row.
    struct Case {
        Turn turn;
        std::vector<std::string> rows;
    } in_box[] = {
        {Turn::FlipH, {"321", "654", "987"}},      {Turn::FlipV, {"789", "456", "123"}},
        {Turn::RotateCW, {"741", "852", "963"}},   {Turn::RotateCCW, {"369", "258", "147"}},
        {Turn::Rotate180, {"987", "654", "321"}},  {Turn::ShiftLeft, {"231", "564", "897"}},
        {Turn::ShiftRight, {"312", "645", "978"}}, {Turn::ShiftUp, {"456", "789", "123"}},
        {Turn::ShiftDown, {"789", "123", "456"}},
    };
    for (const Case& c : in_box) {
        std::optional<Picture> out = turned(p, box, c.turn);
        ASSERT_TRUE(out);
        // Looks one column and one row past the box, where the zeros must have stayed.
        EXPECT_EQ(rows_of(*out, 4, 4),
                  (std::vector<std::string>{c.rows[0] + "0", c.rows[1] + "0", c.rows[2] + "0", "0000"}))
            << static_cast<int>(c.turn) << ": the box alone changes";
    }
    // On the whole picture: the top-left goes to the corner each turn names,
    // and a shift wraps the edge round.
    struct Whole {
        Turn turn;
        Cell to;
    } whole[] = {
        {Turn::FlipH, {16, 1}},     {Turn::FlipV, {1, 16}},      {Turn::RotateCW, {16, 1}},
        {Turn::RotateCCW, {1, 16}}, {Turn::Rotate180, {16, 16}}, {Turn::ShiftLeft, {16, 1}},
        {Turn::ShiftRight, {2, 1}}, {Turn::ShiftUp, {1, 16}},    {Turn::ShiftDown, {1, 2}},
    };
    Picture dot = picture_of({"7"});
    // One dot cannot tell FlipH from RotateCW, which both take it to (16, 1); the nine colours
    // above do that. Here it is the full width of 16 that counts.
    for (const Whole& w : whole) {
        Picture expected;
        expected.at(w.to) = 7;
        // The whole pictures are compared, so a dot left behind at (1, 1) would fail too.
        EXPECT_EQ(*turned(dot, Box::whole(), w.turn), expected) << static_cast<int>(w.turn);
    }
    EXPECT_FALSE(turned(p, Box::of({1, 1}, {3, 2}), Turn::RotateCW)) << "a rotation wants a square";
    EXPECT_FALSE(turned(p, Box::of({1, 1}, {3, 2}), Turn::RotateCCW));
    // Half a turn keeps the width and height of the box, so it needs no square.
    EXPECT_TRUE(turned(p, Box::of({1, 1}, {3, 2}), Turn::Rotate180));
}

TEST(ToolCells, ReplaceChangesOneColourInsideTheBox) {
    Picture p = picture_of({"1213", "1111"});
    EXPECT_EQ(rows_of(replaced(p, Box::whole(), 1, 9), 4, 2), (std::vector<std::string>{"9293", "9999"}));
    // The box holds columns 2 and 3. The 1 in column 1 and the one at the end of the second row
    // stay, though they have the colour being replaced.
    EXPECT_EQ(rows_of(replaced(p, Box::of({2, 1}, {3, 2}), 1, 9), 4, 2), (std::vector<std::string>{"1293", "1991"}));
}

TEST(ToolCells, PasteIsClippedAtTheEdgeAndCanLeaveOneColourOut) {
    Picture p = picture_of({"1234", "5678"});
    Clip clip = copied(p, Box::of({2, 1}, {4, 2}));
    // Width, height, then the cells row by row, without the column left of the box.
    EXPECT_EQ(clip, (Clip{3, 2, {2, 3, 4, 6, 7, 8}}));
    // Only the first two cells of the upper row fit. The 4 would be in column 17 and the second
    // row in row 17, and both are dropped.
    Picture at_edge = pasted(Picture{}, clip, {15, 16});
    EXPECT_EQ(at_edge.at({15, 16}), 2);
    EXPECT_EQ(at_edge.at({16, 16}), 3);
    Picture expected;
    expected.at({15, 16}) = 2;
    expected.at({16, 16}) = 3;
    EXPECT_EQ(at_edge, expected) << "nothing wraps round";
    Picture holes = picture_of({"909", "090"});
    Picture under = picture_of({"111", "111"});
    // The last argument is the colour to leave out: where the clip has 0 the 1 underneath stays,
    // so 909 over 111 gives 919.
    EXPECT_EQ(rows_of(pasted(under, copied(holes, Box::of({1, 1}, {3, 2})), {1, 1}, 0), 3, 2),
              (std::vector<std::string>{"919", "191"}));
    // Without that argument colour 0 is pasted like the others.
    EXPECT_EQ(rows_of(pasted(under, copied(holes, Box::of({1, 1}, {3, 2})), {1, 1}), 3, 2),
              (std::vector<std::string>{"909", "090"}));
}

TEST(ToolCells, ClipTextIsAHexDigitACellAndALineARow) {
    Clip clip{3, 2, {0, 10, 15, 1, 2, 12}};
    EXPECT_EQ(clip_text(clip), "0AF\n12C\n");
    EXPECT_EQ(clip_from_text("0AF\n12C\n"), clip);
    EXPECT_EQ(clip_from_text("  0af\r\n\n12c  \r\n"), clip) << "case, spaces, CR and blank lines";
    // Refused are texts without a row, rows of unequal length, characters that are no hexadecimal
    // digit, and a row of 17 digits, one more than the picture is wide.
    for (const char* bad : {"", "\n\n", "0AF\n12\n", "0AG\n", "0x12\n", "00000000000000000\n"})
        EXPECT_FALSE(clip_from_text(bad)) << bad;
    std::string seventeen_rows;
    // Each row is good by itself; it is their number, one more than the picture has, that is
    // refused.
    for (int k = 0; k < 17; ++k) seventeen_rows += "1\n";
    EXPECT_FALSE(clip_from_text(seventeen_rows));
}

}  // namespace
