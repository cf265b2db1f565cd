// The editing grid: the magnified 16 x 16 cells, the cursor over them and the
// actual-size preview, whose 256 pixels are the only store of the picture.
#pragma once

#include <cstdint>

namespace editor {

// Grid cell (i, j), column i and row j from 1 to 16, lies between grid lines
// grid_line(i) and grid_line(i + 1) across and likewise down; its interior
// is cell_first(i) to cell_last(i) across, cell_first(j) to cell_last(j) down.
constexpr int16_t kCellSize = 10;
constexpr int16_t grid_line(int16_t n) { return static_cast<int16_t>(kCellSize * n); }
constexpr int16_t cell_first(int16_t n) { return static_cast<int16_t>(kCellSize * n + 1); }
constexpr int16_t cell_last(int16_t n) { return static_cast<int16_t>(kCellSize * n + kCellSize - 1); }

constexpr uint16_t GRIDMIN = 15;   // centre of the first cell
constexpr uint16_t GRIDMAX = 165;  // centre of the last cell
static_assert(GRIDMIN == kCellSize + kCellSize / 2 && GRIDMAX == 16 * kCellSize + kCellSize / 2);

// The preview: the picture at actual size, pixel (i, j) of the picture at
// (kPreviewLeft + i - 1, kPreviewTop + j - 1), inside a frame one pixel out.
constexpr int16_t kPreviewLeft = 181, kPreviewTop = 11;
constexpr int16_t kPreviewRight = kPreviewLeft + 15, kPreviewBottom = kPreviewTop + 15;
constexpr int16_t PREVIEWX(int16_t i) { return static_cast<int16_t>(kPreviewLeft - 1 + i); }
constexpr int16_t PREVIEWY(int16_t j) { return static_cast<int16_t>(kPreviewTop - 1 + j); }

// The sample area below the preview, which a blank clears: Alt-P draws the
// picture there four times, copy k (0 to 3) with its top-left corner at
// (kPreviewLeft, sample_copy_top(k)).
constexpr int16_t kSampleLeft = 180, kSampleTop = 30, kSampleRight = 196, kSampleBottom = 106;
constexpr int16_t sample_copy_top(int16_t k) { return static_cast<int16_t>(kSampleTop + 20 * k); }

// The colour swatches below the grid: swatch k (0 to 15) is the square
// (SWATCHLEFT(k), kSwatchTop) to (SWATCHRIGHT(k), kSwatchBottom) in colour k,
// and its label, the key that paints colour k, is character k of the text
// written at text position (kSwatchLabelColumn, kSwatchLabelRow).
constexpr int16_t kSwatchTop = 178, kSwatchBottom = 186;
constexpr int16_t SWATCHLEFT(int16_t k) { return static_cast<int16_t>(8 * k + 10); }
constexpr int16_t SWATCHRIGHT(int16_t k) { return static_cast<int16_t>(8 * k + 16); }
constexpr int kSwatchLabelColumn = 2, kSwatchLabelRow = 25;
constexpr const char* kSwatchLabels = "0123456789ABCDEF";

// Centre of the cursor cell on the screen.
extern uint16_t GRIDX, GRIDY;

void DRAWGRID();
void DOCOLOR(int16_t TCOLOR);
void CLEARGRID();
void GRIDLEFT();
void GRIDRIGHT();
void GRIDUP();
void GRIDDOWN();

// Fills every cell's interior with the colour of its preview pixel, column by
// column, as the loading commands do after they changed the preview.
void REBUILDGRID();

}  // namespace editor
