// Where the game colours view draws: the grid's cells, the preview, the swatches.
#include "host/studio/game_colours.h"

#include "editor/screen/grid.h"
#include "host/desk/geometry.h"

namespace host::studio {

// `rgba` is emptied before the size check, so a display of another size leaves no old layer
// behind.
void game_colours_layer(const IndexedImage& display, const platform::Colours& colours, std::vector<uint8_t>& rgba) {
    rgba.clear();
    if (display.width != platform::kGraphicsWidth || display.height != platform::kGraphicsHeight) return;
    // Zero bytes make the whole layer clear; `over` then makes single pixels opaque.
    rgba.assign(4 * static_cast<std::size_t>(display.width) * display.height, 0);
    auto number_at = [&](int x, int y) { return display.index[static_cast<std::size_t>(y) * display.width + x]; };
    // Each pixel of the rectangle that shows colour number `number`.
    auto over = [&](int left, int top, int right, int bottom, uint8_t number) {
        // The mask keeps the lookup inside the 16 colours, while the comparison below uses the
        // full number.
        const platform::Rgb& c = colours[number & 15];
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                // Leaves pixels that show something else, such as a cursor lying over the cell, in
                // the PC's colours.
                if (number_at(x, y) != number) continue;
                // Four bytes a pixel, row by row: x 10, y 2 starts at 4 * (2 * 320 + 10) = 2600.
                uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * display.width + x)];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 0xFF;
            }
    };
    const auto n = [](int k) { return static_cast<int16_t>(k); };
    for (int j = 1; j <= desk::kGridCells; ++j)
        for (int i = 1; i <= desk::kGridCells; ++i) {
            // The preview's pixel is the picture's colour of the cell.
            const int px = editor::PREVIEWX(n(i)), py = editor::PREVIEWY(n(j));
            const uint8_t number = number_at(px, py);
            over(px, py, px, py, number);
            over(editor::cell_first(n(i)), editor::cell_first(n(j)), editor::cell_last(n(i)), editor::cell_last(n(j)),
                 number);
        }
    // A swatch's number is its own place k, so it is not looked up as a cell's is.
    for (int k = 0; k < platform::kColourCount; ++k)
        over(editor::SWATCHLEFT(n(k)), editor::kSwatchTop, editor::SWATCHRIGHT(n(k)), editor::kSwatchBottom,
             static_cast<uint8_t>(k));
}

}  // namespace host::studio
