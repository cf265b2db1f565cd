// What the studio's two faces, the window's panel and the page, decide the
// same way: when the studio may act on the program, and what the shelf's
// file actions ask and say. Each face only draws and forwards clicks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/desk/desk.h"
#include "host/studio/actions.h"
#include "host/studio/exports.h"
#include "host/studio/failure.h"
#include "host/studio/picture_files.h"
#include "host/studio/picture_state.h"
#include "platform/display.h"

namespace host::studio {

// Whether the studio may type keys or act on the desk now: the program waits
// at its command loop on the graphics screen, with nothing queued.
bool may_act(const desk::Desk& desk);

// Said when a click comes while the studio may not act.
constexpr const char* kBusy = "the editor is at a prompt or busy: answer it first";

enum class FileOp { Duplicate, Rename, Delete };

// A shelf file action: the question asked before it (empty when none) and
// what is said when the user says no to it, the host action to journal and
// carry out, and what is said once it is done (the desk's words,
// desk::file_action_done); or why it is refused.
struct FilePlan {
    std::string question;
    std::string declined;
    desk::Input action;
    std::string done;
    Outcome refusal;
};
FilePlan file_plan(FileOp op, const std::filesystem::path& folder, std::string_view name, std::string_view to,
                   const PictureState& state);

// A PNG of one sprite dropped on either face, painted into the picture from
// the cursor as the program's keys (one undo step): refused when it does not
// read or is the picture already; the note says what was painted in.
Plan paint_plan(std::string_view name, const Reading& reading, const Sprite& current, desk::Cell cursor);
// Said when a PNG arrives while the studio may not act.
std::string paint_busy(std::string_view name);

// What the palette's name field starts with.
constexpr const char* kDefaultPaletteName = "machine.gpl";

// A palette file's bytes as the program's Alt-D keys, and what is said once
// they are typed (which colours took the nearest the PC shows).
struct PaletteLoad {
    std::string keys;
    std::string said;
    Outcome refusal;
};
PaletteLoad palette_load(std::string_view name, const std::vector<uint8_t>& bytes,
                         const platform::PaletteRegisters& registers);

// The registers' colours as a palette file of `name`'s format, and what is
// said once it is written or downloaded.
struct PaletteSave {
    std::vector<uint8_t> bytes;
    std::string said;
    Outcome refusal;
};
PaletteSave palette_save(std::string_view name, const platform::PaletteRegisters& registers);

// What the export scale starts at.
constexpr int kDefaultExportScale = 8;

// An export's files (their names and bytes, in the same order) and what is
// said once they are written into the disk or downloaded.
struct ExportPlan {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> contents;
    std::string said;
    Outcome refusal;
};
// The picture as a PNG, named after the picture, in `colours` (file_colours).
ExportPlan png_export(const Sprite& picture, const std::string& picture_name, int scale, int transparent,
                      const convert::Palette& colours = convert::machine_palette());
// The names a sequence's sheet and map are wanted under: after the
// sequence's first frame, or the picture when there is no sequence.
std::vector<std::string> sheet_names(const std::vector<std::string>& sequence, const std::string& picture_name);
// The sheet and its map, the map naming the sheet `image_name` (the name
// it is written under, which may be the disk's spelling of the name wanted).
ExportPlan sheet_export(const std::vector<Sprite>& frames, const std::vector<std::string>& sequence,
                        const std::string& image_name, const std::string& map_name, const SequenceExport& how);
std::string gif_name(const std::vector<std::string>& sequence, const std::string& picture_name);
ExportPlan gif_export(const std::vector<Sprite>& frames, const std::string& name, const SequenceExport& how);

}  // namespace host::studio
