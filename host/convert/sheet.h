// Sprite sheets: sprites in a grid of cells, left to right and top to
// bottom, with a gap between cells; the grid's map as JSON; and cutting a
// sheet back into its cells.
#pragma once

#include <string>
#include <vector>

#include "host/convert/picture.h"

namespace host::convert {

struct SheetGrid {
    int columns = 1;
    int rows = 1;
    int scale = 1;  // each sprite pixel a scale x scale block
    int gap = 0;    // pixels between cells
    // Each cell's edge pixels repeated this many times round it, into the gap
    // and into a margin of the same width round the sheet.
    int extrude = 0;
    int cell() const { return kSpriteSide * scale; }
    int x_of(int column) const { return extrude + column * (cell() + gap); }
    int y_of(int row) const { return extrude + row * (cell() + gap); }
    int width() const { return 2 * extrude + columns * cell() + (columns - 1) * gap; }
    int height() const { return 2 * extrude + rows * cell() + (rows - 1) * gap; }
};

// The grid for n sprites in at most `columns` columns (0: sixteen).
SheetGrid grid_for(std::size_t n, int columns, int scale, int gap);

// The grid a sheet of this size holds; false when it holds no whole number of cells.
bool grid_of(int width, int height, int scale, int gap, SheetGrid& out);

// The smallest gap up to `most` with which a sheet of this size holds a
// whole number of cells, or -1 when none does.
int fitting_gap(int width, int height, int scale, int most);

// The sheet, gaps in colour `background` where no cell's edge is extruded.
Picture compose_sheet(const std::vector<Sprite>& sprites, const SheetGrid& g, uint8_t background);

// The sprite of cell (column, row); false with the block that is not of one colour.
bool cell_sprite(const Picture& sheet, const SheetGrid& g, int column, int row, Sprite& out, std::string& why);

// {"image": ..., "cells": [{"name": ..., "x": ..., "y": ..., "w": ..., "h": ...}, ...]}
std::string sheet_json(const std::string& image, const std::vector<std::string>& names, const SheetGrid& g);

// The length of the UTF-8 sequence starting at s[k], or 0 when it is not one.
std::size_t utf8_length(const std::string& s, std::size_t k);

// A JSON string literal of the text: quotes, backslashes and control
// characters escaped, bytes that are not UTF-8 replaced by U+FFFD.
std::string json_string(const std::string& text);

}  // namespace host::convert
