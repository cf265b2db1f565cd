// PNG and sheet exports through the converter's writers, in the machine's
// palette as `mosaiko convert` writes them.
#include "host/studio/exports.h"

#include "host/convert/formats.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"

namespace host::studio {

bool export_png(const convert::Sprite& picture, int scale, int transparent, std::vector<uint8_t>& png,
                std::string& why) {
    if (scale < kMinExportScale || scale > kMaxExportScale) {
        why = "the scale is 1 to 16";
        return false;
    }
    return convert::encode_png(convert::enlarge(convert::picture_of(picture), scale), convert::machine_palette(),
                               transparent, png, why);
}

bool export_sheet(const std::vector<convert::Sprite>& frames, const std::vector<std::string>& names,
                  const std::string& image_name, int scale, std::vector<uint8_t>& png, std::string& json,
                  std::string& why) {
    if (frames.empty()) {
        why = "no frames to export";
        return false;
    }
    convert::SheetGrid grid = convert::grid_for(frames.size(), static_cast<int>(frames.size()), scale, 0);
    json = convert::sheet_json(image_name, names, grid);
    return convert::encode_png(convert::compose_sheet(frames, grid, 0), convert::machine_palette(),
                               convert::kNoTransparent, png, why);
}

std::string export_name(const std::string& picture_name, const std::string& suffix) {
    std::string stem = convert::stem_of(picture_name);
    return (stem.empty() ? std::string("picture") : stem) + suffix;
}

}  // namespace host::studio
