// The drawing tools as cells: which cells a line, a rectangle, an ellipse or a
// fill covers, and what a flip, rotation, shift, replace or paste makes of a
// picture. Pure geometry over a picture held by the host; nothing here reads
// or writes the machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/desk/geometry.h"

namespace host::desk {

// The colours of the grid's cells, cells[j - 1][i - 1] for cell (i, j).
struct Picture {
    std::array<std::array<uint8_t, kGridCells>, kGridCells> cells{};
    uint8_t& at(Cell c) { return cells[static_cast<std::size_t>(c.j - 1)][static_cast<std::size_t>(c.i - 1)]; }
    uint8_t at(Cell c) const { return cells[static_cast<std::size_t>(c.j - 1)][static_cast<std::size_t>(c.i - 1)]; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

// A box of cells between two corners given in any order.
struct Box {
    Cell first{}, last{};  // top-left and bottom-right
    static Box of(Cell a, Cell b);
    static Box whole() { return {{1, 1}, {kGridCells, kGridCells}}; }
    int width() const { return last.i - first.i + 1; }
    int height() const { return last.j - first.j + 1; }
    bool holds(Cell c) const { return c.i >= first.i && c.i <= last.i && c.j >= first.j && c.j <= last.j; }
    friend bool operator==(const Box&, const Box&) = default;
};

// A straight line of cells, both ends included: the same cells whichever end
// it is drawn from.
std::vector<Cell> line_cells(Cell a, Cell b);
// The edge of the box, or all of it.
std::vector<Cell> rect_cells(Cell a, Cell b, bool filled);
// The ellipse inscribed in the box, symmetric about both of the box's middle
// lines: the cells whose centres lie inside it, or those of them next to a
// cell outside (its outline).
std::vector<Cell> ellipse_cells(Cell a, Cell b, bool filled);
// The cells 4-connected to `start` that share its colour.
std::vector<Cell> fill_cells(const Picture& picture, Cell start);

// Painting a mirror image as well: about the picture's vertical middle (X),
// its horizontal middle (Y), or both.
enum class Mirror : uint8_t { Off, X, Y, XY };
// The cells with their mirror images added after them, each cell only once.
std::vector<Cell> mirrored(const std::vector<Cell>& cells, Mirror mode);

// Whole-picture (or box) changes; each returns the new picture.
enum class Turn : uint8_t { FlipH, FlipV, RotateCW, RotateCCW, Rotate180, ShiftLeft, ShiftRight, ShiftUp, ShiftDown };
// The cells of the box turned. A rotation wants a square box and gives
// nullopt for any other.
std::optional<Picture> turned(const Picture& picture, Box box, Turn turn);
Picture replaced(const Picture& picture, Box box, int from, int to);

// Cells copied out of a picture.
struct Clip {
    int width = 0, height = 0;
    std::vector<uint8_t> cells;  // row by row
    int at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return cells.empty(); }
    friend bool operator==(const Clip&, const Clip&) = default;
};
Clip copied(const Picture& picture, Box box);
// The clip with its top-left at `at`, cut off at the picture's edge; cells of
// colour `transparent` (when 0 to 15) leave the picture as it was.
Picture pasted(const Picture& picture, const Clip& clip, Cell at, int transparent = -1);

// A clip as text: one line per row, one hexadecimal digit per cell.
std::string clip_text(const Clip& clip);
// Text of that kind read back: rows of equal length of hexadecimal digits
// (either case), blank lines and surrounding space ignored; nullopt for any
// other text or one larger than the grid.
std::optional<Clip> clip_from_text(std::string_view text);

}  // namespace host::desk
