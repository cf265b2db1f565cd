// Clipboard pictures to copied cells.
#include "host/desk/clip_picture.h"

#include "editor/screen/grid.h"
#include "host/desk/geometry.h"
#include "platform/display.h"

namespace host {
namespace {

constexpr int kColours = platform::kColourCount;

}  // namespace

std::optional<std::string> clip_text_of_picture(const uint8_t* rgba, int width, int height,
                                                const platform::Colours& colours, std::string& why) {
    // The division rounds down, so the product is checked against the width: 48 gives scale 3 and
    // passes, 50 also gives 3 but 3 * 16 is 48, so it is refused. A width under 16 gives scale 0.
    const int scale = width / desk::kGridCells;
    if (scale < 1 || width != scale * desk::kGridCells || height != width) {
        why = "the clipboard's picture is not 16 x 16 pixels or a whole multiple of that";
        return std::nullopt;
    }
    std::string text;
    for (int j = 0; j < desk::kGridCells; ++j) {
        for (int i = 0; i < desk::kGridCells; ++i) {
            // The block's top-left pixel stands for it.
            const uint8_t* px = rgba + 4 * (static_cast<std::size_t>(j * scale) * width + i * scale);
            // Alpha 0 settles the colour whatever the other bytes hold; any other alpha is ignored
            // and the search runs.
            int found = px[3] == 0 ? 0 : -1;
            // The search stops at the first match, so of two equal colours the lower number is
            // taken.
            for (int k = 0; k < kColours && found < 0; ++k)
                if (colours[k].r == px[0] && colours[k].g == px[1] && colours[k].b == px[2]) found = k;
            if (found < 0) {
                why = "the clipboard's picture has a colour the palette does not show";
                return std::nullopt;
            }
            text += editor::kSwatchLabels[found];
        }
        text += '\n';
    }
    return text;
}

}  // namespace host
