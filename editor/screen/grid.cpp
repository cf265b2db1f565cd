// The editing grid, its cursor and the preview that holds the picture.
#include "editor/screen/grid.h"

#include "editor/screen/screentext.h"
#include "gfxservice/dizerero.h"
#include "platform/console.h"

namespace editor {

using namespace gfxservice;

// Keeps the magnified cells in step with the preview, whose pixels are read back through the
// driver because no array holds the picture. Painting writes the cell and its preview pixel
// together, while REBUILDGRID copies a changed preview back into the cells. GRIDX and GRIDY,
// shared by painting and cursor moves, hold a cell's centre in screen pixels, so they run 15, 25
// and on to 165.
uint16_t GRIDX = GRIDMIN, GRIDY = GRIDMIN;

namespace {

constexpr int16_t kCursorColourOnBlack = 4;
constexpr int16_t kCursorColour = 0;

int16_t x() { return static_cast<int16_t>(GRIDX); }
int16_t y() { return static_cast<int16_t>(GRIDY); }

void cursor_box(int16_t colour) { DRAWBOX(x() - 4, y() - 4, x() + 4, y() + 4, colour); }

// One cursor move: take the box off, step with wrap-around, put it on the new cell.
void move(uint16_t& coord, int step) {
    // The box covers only the rim of the cell, 11 to 19 for the first one, so the centre pixel
    // still tells which colour restores it. This must happen before coord changes.
    cursor_box(static_cast<int16_t>(PGETCOLOR(x(), y()) & 0xFF));
    if (step < 0) coord = coord == GRIDMIN ? GRIDMAX : static_cast<uint16_t>(coord - 10);
    else coord = coord == GRIDMAX ? GRIDMIN : static_cast<uint16_t>(coord + 10);
    int16_t now = static_cast<int16_t>(PGETCOLOR(x(), y()) & 0xFF);
    // A cell of colour 0 gets a box in 4, because one in 0 would not show on it.
    cursor_box(now == 0 ? kCursorColourOnBlack : kCursorColour);
    MOVETO(x(), y());
}

}  // namespace

void DRAWGRID() {
    SETCOLOR(14, 1);
    const int16_t first = grid_line(1), last = grid_line(17);
    DRAWBOX(first, first, last, last, 14);
    for (int16_t k = 1; k <= 15; ++k) LINE(grid_line(k + 1), first, grid_line(k + 1), last);
    for (int16_t k = 1; k <= 15; ++k) LINE(first, grid_line(k + 1), last, grid_line(k + 1));
    DRAWBOX(kPreviewLeft - 1, kPreviewTop - 1, kPreviewRight + 1, kPreviewBottom + 1, 14);
    for (int16_t k = 0; k <= 15; ++k) FILLBOX(SWATCHLEFT(k), kSwatchTop, SWATCHRIGHT(k), kSwatchBottom, k);
    DRAWBOX(SWATCHLEFT(0), kSwatchTop, SWATCHRIGHT(0), kSwatchBottom, 15);
    platform::crt::DIRECTVIDEO = false;
    WRITEAT(kSwatchLabelColumn, kSwatchLabelRow, 14, kSwatchLabels);
    platform::crt::DIRECTVIDEO = true;
}

void DOCOLOR(int16_t TCOLOR) {
    FILLBOX(x() - 4, y() - 4, x() + 4, y() + 4, TCOLOR);
    SETCOLOR(TCOLOR, 1);
    // Integer division turns the centre into the cell index: 15 / 10 gives 1 and 165 / 10 gives
    // 16.
    POINT(PREVIEWX(static_cast<int16_t>(GRIDX / 10)), PREVIEWY(static_cast<int16_t>(GRIDY / 10)));
    MOVETO(x(), y());
}

void CLEARGRID() {
    FILLBOX(kSampleLeft, kSampleTop, kSampleRight, kSampleBottom, 0);
    for (int16_t i = 1; i <= 16; ++i) {
        for (int16_t j = 1; j <= 16; ++j) {
            FILLBOX(cell_first(i), cell_first(j), cell_last(i), cell_last(j), 0);
            SETCOLOR(0, 1);
            POINT(PREVIEWX(i), PREVIEWY(j));
        }
    }
}

void GRIDLEFT() { move(GRIDX, -1); }
void GRIDRIGHT() { move(GRIDX, +1); }
void GRIDUP() { move(GRIDY, -1); }
void GRIDDOWN() { move(GRIDY, +1); }

void REBUILDGRID() {
    for (int16_t i = 1; i <= 16; ++i) {
        for (int16_t j = 1; j <= 16; ++j) {
            int16_t v = static_cast<int16_t>(PGETCOLOR(PREVIEWX(i), PREVIEWY(j)));
            FILLBOX(cell_first(i), cell_first(j), cell_last(i), cell_last(j), v);
        }
    }
}

}  // namespace editor
