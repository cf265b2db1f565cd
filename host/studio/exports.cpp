// PNG, sheet and GIF exports through the converter's writers, in the colours
// given, as `mosaiko convert` writes them with that --palette.
#include "host/studio/exports.h"

#include <cmath>

#include "host/convert/formats.h"
#include "host/convert/frame_times.h"
#include "host/convert/gif_writer.h"
#include "host/convert/options.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/sheet.h"
#include "host/convert/sheet_map.h"
#include "host/studio/previews.h"

namespace host::studio {

// Checks the request, then hands the sprites to the converter's writers, which fill the caller's
// buffers. A picture goes out alone, a sequence as a sheet with its JSON map or as a GIF; both
// sequence exports share one check and one rule for frame times, so they play at the same
// requested speed. Failure is told by false and `why`, and the outputs count only when true comes
// back.
bool export_png(const convert::Sprite& picture, int scale, int transparent, std::vector<uint8_t>& png, std::string& why,
                const convert::Palette& colours) {
    if (scale < kMinExportScale || scale > kMaxExportScale) {
        why = "the scale is 1 to 16";
        return false;
    }
    return convert::encode_png(convert::enlarge(convert::picture_of(picture), scale), colours, transparent, png, why);
}

namespace {

bool check_frames(const std::vector<convert::Sprite>& frames, const SequenceExport& how, std::string& why) {
    if (frames.empty()) {
        why = "no frames to export";
        return false;
    }
    if (how.scale < kMinExportScale || how.scale > kMaxExportScale) {
        why = "the scale is 1 to 16";
        return false;
    }
    return true;
}

}  // namespace

// Whole rates go through the converter's own rounding, so they match its --fps. Others are worked
// out here: 12.5 gives 80 ms, and 0.4, which rounds to 0, gives 2500 ms. Zero or less means the
// default time.
int frame_ms_at(double fps) {
    if (fps <= 0) return convert::kDefaultFrameMs;
    convert::ConvertOptions o;
    o.fps = static_cast<int>(std::lround(fps));
    if (o.fps >= 1 && std::abs(fps - o.fps) < 1e-9) return convert::frame_ms(o);
    return static_cast<int>(std::lround(1000.0 / fps));
}

bool export_sheet(const std::vector<convert::Sprite>& frames, const std::vector<std::string>& names,
                  const std::string& image_name, const SequenceExport& how, std::vector<uint8_t>& png,
                  std::string& json, std::string& why) {
    if (!check_frames(frames, how, why)) return false;
    convert::SheetGrid grid = convert::grid_for(frames.size(), 0, how.scale, 0);
    std::vector<std::string> stems;
    for (const std::string& n : names) stems.push_back(convert::stem_of(n));
    // The whole sequence as one tag, as `--tag STEM:0-N` names it, so that
    // an engine that plays a map's tags has the animation.
    std::vector<convert::FrameTag> tags;
    // Without names there is no first name to take the tag's stem from. Frame numbers count from
    // 0, so 8 frames are tagged 0 to 7.
    if (!names.empty())
        tags.push_back(
            {sequence_stem(names.front()), 0, static_cast<int>(frames.size()) - 1, convert::TagDirection::Forward});
    // Stems drop the extension, so PIC.GRA and PIC.GFX would both be PIC; unique_names keeps them
    // apart. The map is filled before the image is encoded, so it may hold text even when the
    // export fails.
    json = convert::sheet_map_json(
        convert::MapLayout::Hash,
        convert::SheetMap{image_name, convert::unique_names(stems), grid, frame_ms_at(how.fps), tags, {}});
    // A negative `transparent` means no transparent colour, and the sheet's background is then
    // colour 0.
    uint8_t background = static_cast<uint8_t>(how.transparent < 0 ? 0 : how.transparent);
    return convert::encode_png(convert::compose_sheet(frames, grid, background), how.colours, how.transparent, png,
                               why);
}

bool export_gif(const std::vector<convert::Sprite>& frames, const SequenceExport& how, std::vector<uint8_t>& gif,
                std::string& why) {
    if (!check_frames(frames, how, why)) return false;
    std::vector<convert::Picture> pictures;
    for (const convert::Sprite& s : frames) pictures.push_back(convert::enlarge(convert::picture_of(s), how.scale));
    convert::GifTiming timing;
    // GIF delays are in hundredths of a second, so the whole list of milliseconds is converted
    // together.
    timing.delays_cs = convert::gif_delays(std::vector<int>(frames.size(), frame_ms_at(how.fps)));
    timing.transparent = how.transparent;
    return convert::encode_gif(pictures, how.colours, timing, gif, why);
}

// With the suffix ".png", sub\PIC.GRA gives PIC.png and a picture of no name gives picture.png.
std::string export_name(const std::string& picture_name, const std::string& suffix) {
    // A picture of a folder of the disk (sub\PIC.GRA) gives its file's own stem.
    std::size_t folder = picture_name.find_last_of("\\/");
    std::string stem = convert::stem_of(folder == std::string::npos ? picture_name : picture_name.substr(folder + 1));
    return (stem.empty() ? std::string("picture") : stem) + suffix;
}

}  // namespace host::studio
