// Which palette PNGs are read by their indexes, the same for both readers.
#include "host/display/png_reader.h"

namespace host {

bool entries_are_colour_numbers(const platform::Rgb* entries, int count,
                                const std::array<platform::Rgb, platform::kColourCount>& colours) {
    if (count > static_cast<int>(colours.size())) return false;
    for (int k = 0; k < count; ++k)
        if (entries[k].r != colours[k].r || entries[k].g != colours[k].g || entries[k].b != colours[k].b) return false;
    return true;
}

}  // namespace host
