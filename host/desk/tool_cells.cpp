// The cells of the drawing tools.
#include "host/desk/tool_cells.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "editor/screen/grid.h"

namespace host::desk {
namespace {

constexpr int kLastColour = 15;

bool on_grid(Cell c) { return c.i >= 1 && c.i <= kGridCells && c.j >= 1 && c.j <= kGridCells; }

// Whether cell (i, j) is inside the ellipse inscribed in the box. A cell's
// centre is dx = (2i - x1 - x2) / 2 cells from the box's middle; the half-axes
// are a quarter cell short of the box's half-sides (w / 2 - 1 / 4), which puts
// the cells of the box's edges just inside it, as a drawn ellipse has them.
// In integers: 4 DX^2 (2h - 1)^2 + 4 DY^2 (2w - 1)^2 <= (2w - 1)^2 (2h - 1)^2,
// the same for a cell and its image in either middle line. The cells on the
// middle lines are always in, so that it touches all four sides of any box.
bool inside_ellipse(const Box& box, int i, int j) {
    if (!box.holds({i, j})) return false;
    long dx = 2L * i - box.first.i - box.last.i, dy = 2L * j - box.first.j - box.last.j;
    if (std::abs(dx) <= 1 || std::abs(dy) <= 1) return true;
    long a = 2L * box.width() - 1, b = 2L * box.height() - 1;
    return 4 * dx * dx * b * b + 4 * dy * dy * a * a <= a * a * b * b;
}

// The fewest cells across a box whose ellipse has an inside: one cell
// between two of its outline.
constexpr int kLeastInside = 3;

// The filled ellipse as a grid of the box's cells, (x, y) from its top-left:
// the cells inside the ellipse, and in every row between the top and bottom
// rows at least the middle three cells (four, when the box is of even
// width), so that an outline as thin as its box still has an inside on each
// of those rows. The same goes for the columns, so that a box turned a
// quarter gives the ellipse turned a quarter.
std::vector<std::vector<bool>> ellipse_area(const Box& box) {
    const int w = box.width(), h = box.height();
    std::vector<std::vector<bool>> in(static_cast<std::size_t>(h), std::vector<bool>(static_cast<std::size_t>(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) in[y][x] = inside_ellipse(box, box.first.i + x, box.first.j + y);
    // The middle cells of a side of n cells, widened by one either way.
    auto core = [](int n) { return std::pair((n - 1) / 2 - 1, n / 2 + 1); };
    if (w >= kLeastInside)
        for (int y = 1; y + 1 < h; ++y)
            for (int x = core(w).first; x <= core(w).second; ++x) in[y][x] = true;
    if (h >= kLeastInside)
        for (int x = 1; x + 1 < w; ++x)
            for (int y = core(h).first; y <= core(h).second; ++y) in[y][x] = true;
    return in;
}

}  // namespace

Box Box::of(Cell a, Cell b) {
    return {{std::min(a.i, b.i), std::min(a.j, b.j)}, {std::max(a.i, b.i), std::max(a.j, b.j)}};
}

// Bresenham's line, always walked from the same end (the one first in
// reading order), so that the cells do not depend on which end is given first.
std::vector<Cell> line_cells(Cell a, Cell b) {
    bool swapped = std::pair(b.j, b.i) < std::pair(a.j, a.i);
    if (swapped) std::swap(a, b);
    std::vector<Cell> cells;
    int dx = std::abs(b.i - a.i), dy = -std::abs(b.j - a.j);
    int sx = a.i < b.i ? 1 : -1, sy = a.j < b.j ? 1 : -1;
    int err = dx + dy;
    for (Cell at = a;;) {
        cells.push_back(at);
        if (at == b) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at.i += sx;
        }
        if (e2 <= dx) {
            err += dx;
            at.j += sy;
        }
    }
    if (swapped) std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<Cell> rect_cells(Cell a, Cell b, bool filled) {
    Box box = Box::of(a, b);
    std::vector<Cell> cells;
    for (int j = box.first.j; j <= box.last.j; ++j)
        for (int i = box.first.i; i <= box.last.i; ++i)
            if (filled || i == box.first.i || i == box.last.i || j == box.first.j || j == box.last.j)
                cells.push_back({i, j});
    return cells;
}

std::vector<Cell> ellipse_cells(Cell a, Cell b, bool filled) {
    Box box = Box::of(a, b);
    const std::vector<std::vector<bool>> in = ellipse_area(box);
    const int w = box.width(), h = box.height();
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[y][x]; };
    std::vector<Cell> cells;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!in[y][x]) continue;
            bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
            if (filled || edge) cells.push_back({box.first.i + x, box.first.j + y});
        }
    return cells;
}

std::vector<Cell> fill_cells(const Picture& picture, Cell start) {
    std::vector<Cell> cells;
    if (!on_grid(start)) return cells;
    const uint8_t colour = picture.at(start);
    std::array<std::array<bool, kGridCells>, kGridCells> seen{};
    auto visit = [&](Cell c) {
        if (!on_grid(c) || seen[c.j - 1][c.i - 1] || picture.at(c) != colour) return;
        seen[c.j - 1][c.i - 1] = true;
        cells.push_back(c);
    };
    visit(start);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        Cell c = cells[k];
        visit({c.i + 1, c.j});
        visit({c.i - 1, c.j});
        visit({c.i, c.j + 1});
        visit({c.i, c.j - 1});
    }
    return cells;
}

std::vector<Cell> mirrored(const std::vector<Cell>& cells, Mirror mode) {
    if (mode == Mirror::Off) return cells;
    std::array<std::array<bool, kGridCells>, kGridCells> taken{};
    std::vector<Cell> out;
    auto take = [&](Cell c) {
        if (std::exchange(taken[c.j - 1][c.i - 1], true)) return;
        out.push_back(c);
    };
    constexpr int kFlip = kGridCells + 1;  // i and kFlip - i are mirror images
    for (Cell c : cells) {
        take(c);
        if (mode == Mirror::X || mode == Mirror::XY) take({kFlip - c.i, c.j});
        if (mode == Mirror::Y || mode == Mirror::XY) take({c.i, kFlip - c.j});
        if (mode == Mirror::XY) take({kFlip - c.i, kFlip - c.j});
    }
    return out;
}

// For each cell of the box (x, y from its top-left), the cell of the old
// picture it takes its colour from.
std::optional<Picture> turned(const Picture& picture, Box box, Turn turn) {
    const int w = box.width(), h = box.height();
    const bool rotation = turn == Turn::RotateCW || turn == Turn::RotateCCW;
    if (rotation && w != h) return std::nullopt;
    Picture out = picture;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int fx = x, fy = y;
            switch (turn) {
                case Turn::FlipH: fx = w - 1 - x; break;
                case Turn::FlipV: fy = h - 1 - y; break;
                case Turn::RotateCW: fx = y, fy = w - 1 - x; break;
                case Turn::RotateCCW: fx = h - 1 - y, fy = x; break;
                case Turn::Rotate180: fx = w - 1 - x, fy = h - 1 - y; break;
                case Turn::ShiftLeft: fx = (x + 1) % w; break;
                case Turn::ShiftRight: fx = (x + w - 1) % w; break;
                case Turn::ShiftUp: fy = (y + 1) % h; break;
                case Turn::ShiftDown: fy = (y + h - 1) % h; break;
            }
            out.at({box.first.i + x, box.first.j + y}) = picture.at({box.first.i + fx, box.first.j + fy});
        }
    return out;
}

Picture replaced(const Picture& picture, Box box, int from, int to) {
    Picture out = picture;
    for (int j = box.first.j; j <= box.last.j; ++j)
        for (int i = box.first.i; i <= box.last.i; ++i)
            if (out.at({i, j}) == from) out.at({i, j}) = static_cast<uint8_t>(to & kLastColour);
    return out;
}

Clip copied(const Picture& picture, Box box) {
    Clip clip{box.width(), box.height(), {}};
    for (int j = box.first.j; j <= box.last.j; ++j)
        for (int i = box.first.i; i <= box.last.i; ++i) clip.cells.push_back(picture.at({i, j}));
    return clip;
}

Picture pasted(const Picture& picture, const Clip& clip, Cell at, int transparent) {
    Picture out = picture;
    for (int y = 0; y < clip.height; ++y)
        for (int x = 0; x < clip.width; ++x) {
            Cell c{at.i + x, at.j + y};
            if (on_grid(c) && clip.at(x, y) != transparent) out.at(c) = static_cast<uint8_t>(clip.at(x, y));
        }
    return out;
}

std::string clip_text(const Clip& clip) {
    std::string text;
    for (int y = 0; y < clip.height; ++y) {
        for (int x = 0; x < clip.width; ++x) text += editor::kSwatchLabels[clip.at(x, y) & kLastColour];
        text += '\n';
    }
    return text;
}

std::optional<Clip> clip_from_text(std::string_view text) {
    Clip clip;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.empty()) continue;
        if (clip.width == 0) clip.width = static_cast<int>(line.size());
        if (static_cast<int>(line.size()) != clip.width || clip.width > kGridCells || clip.height == kGridCells)
            return std::nullopt;
        for (char ch : line) {
            int v = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                             : -1;
            if (v < 0) return std::nullopt;
            clip.cells.push_back(static_cast<uint8_t>(v));
        }
        ++clip.height;
    }
    if (clip.empty()) return std::nullopt;
    return clip;
}

}  // namespace host::desk
