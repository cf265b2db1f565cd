// The decisions both faces of the studio share.
#include "host/studio/flows.h"

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "host/convert/formats.h"
#include "host/convert/palette.h"
#include "host/convert/png_io.h"
#include "host/convert/source_style.h"
#include "host/desk/disk_files.h"
#include "host/studio/file_ops.h"
#include "platform/console.h"
#include "platform/display.h"

namespace host::studio {

// All of this is read from live state, so the answer is good only at the moment of asking: ask
// again right before each action.
bool may_act(const desk::Desk& desk) {
    return desk.idle() && editor::AWAITINGCOMMAND && !platform::crt::state().pending_scan && !editor::TEXTSCREEN &&
           platform::display().mode == platform::VideoMode::Graphics320x200;
}

FilePlan file_plan(FileOp op, const std::filesystem::path& folder, std::string_view name, std::string_view to,
                   const PictureState& state) {
    FilePlan plan;
    const std::string from(name), target(to);
    switch (op) {
        // No question here: a new name that the disk has in any case is refused, so a duplicate
        // has nothing to replace.
        case FileOp::Duplicate: plan.refusal = duplicate_action(folder, from, target, plan.action); break;
        case FileOp::Rename:
            // The question and the declined text are filled in even when the action is refused, so
            // `refusal` has to be looked at before asking.
            plan.refusal = rename_action(folder, from, target, state, plan.action);
            plan.question = "Rename " + from + " to " + target + "?";
            plan.declined = "Nothing was renamed.";
            break;
        case FileOp::Delete:
            plan.refusal = delete_action(folder, from, state, plan.action);
            plan.question = "Delete " + from + " from the disk?";
            plan.declined = "Nothing was deleted.";
            break;
    }
    // The desk's own words for the action, which it says again when a
    // journal is replayed.
    if (!plan.refusal) plan.done = desk::file_action_done(plan.action);
    return plan;
}

Plan paint_plan(std::string_view name, const Reading& reading, const Sprite& current, desk::Cell cursor) {
    Plan p;
    const std::string n(name);
    if (!reading.readable) {
        p.refusal = failed(Problem::Unreadable, n + ": " + reading.why);
        return p;
    }
    // The keys come from the sprite, the current picture and the cursor; none at all means there
    // is nothing to change, which is refused rather than passed on as an empty plan.
    p.keys = paint_keys(reading.sprite, current, cursor);
    if (p.keys.empty()) {
        p.refusal = failed(Problem::NothingToDo, n + " is the picture already");
        return p;
    }
    p.note = "Painted in " + n + ".";
    if (reading.approximated) p.note += " Colours not in the palette took the nearest one.";
    return p;
}

std::string paint_busy(std::string_view name) {
    return "Not painted in: " + std::string(name) + " (the editor is busy: drop it again when it waits for a command).";
}

PaletteLoad palette_load(std::string_view name, const std::vector<uint8_t>& bytes,
                         const platform::PaletteRegisters& registers) {
    PaletteLoad load;
    const std::string n(name);
    // The format is taken from the name alone, and it decides how the bytes are parsed.
    Format f = convert::format_of_path(n);
    if (!convert::info(f).palette) {
        load.refusal = failed(Problem::WrongKind, n + ": a palette file is .gpl, .pal or .hex");
        return load;
    }
    // The size is bounded before any parsing; exactly kMostPaletteBytes is still taken.
    if (bytes.size() > convert::kMostPaletteBytes) {
        load.refusal = failed(Problem::TooLarge, n + ": too large for a palette file");
        return load;
    }
    convert::Palette wanted{};
    std::string why;
    if (!convert::parse_palette(f, bytes, wanted, why)) {
        load.refusal = failed(Problem::Unreadable, n + ": " + why);
        return load;
    }
    PalettePlan plan = palette_plan(wanted, registers);
    load.keys = plan.keys;
    std::string approximated;
    // With 3 and 9 approximated the list grows from "3" to "3, 9", and the message ends in ";
    // colours 3, 9 took the nearest the PC can show". With none, that part is left out.
    for (int c : plan.approximated) approximated += (approximated.empty() ? "" : ", ") + std::to_string(c);
    load.said =
        "loaded " + n + (approximated.empty() ? "" : "; colours " + approximated + " took the nearest the PC can show");
    return load;
}

PaletteSave palette_save(std::string_view name, const platform::PaletteRegisters& registers) {
    PaletteSave save;
    const std::string n(name);
    Format f = convert::format_of_path(n);
    // A palette file, or a table in C or assembler source as the converter's
    // --palette-out writes one.
    bool source = f == Format::C || f == Format::Asm;
    // Saving takes source tables besides the palette formats; palette_load goes by the palette
    // flag alone.
    if (!convert::info(f).palette && !source) {
        save.refusal = failed(Problem::WrongKind, n + ": a palette file is .gpl, .pal or .hex, or a table in .c, .h, "
                                                      ".s or .asm");
        return save;
    }
    std::string why;
    // A .h is a header and a .s is GNU as, as the converter writes them.
    if (!convert::format_palette(f, palette_of_registers(registers), convert::stem_of(n), save.bytes, why,
                                 convert::source_style_of(n, "", false))) {
        // Nothing touches the disk here: WriteFailed means that the colours could not be put into
        // this format. The bytes are only returned, for the caller to write or download.
        save.refusal = failed(Problem::WriteFailed, n + ": " + why);
        return save;
    }
    save.said = "saved " + n;
    return save;
}

namespace {

// An export's name as the user finds it in the disk.
std::string in_export_folder(const std::string& name) { return kExportFolder + ("/" + name); }

// An export that cannot be made ends here, as NothingToDo with no names and no contents. The
// closing full stop is added here, so a `why` that ends in one would show two.
ExportPlan refused_export(const char* what, const std::string& why) {
    ExportPlan plan;
    plan.refusal = failed(Problem::NothingToDo, std::string("No ") + what + ": " + why + ".");
    return plan;
}

}  // namespace

ExportPlan png_export(const Sprite& picture, const std::string& picture_name, int scale, int transparent,
                      const convert::Palette& colours) {
    std::vector<uint8_t> png;
    std::string why;
    // Any negative number counts as no transparent colour; 0 has to pass through, as it is a
    // colour number itself.
    if (!export_png(picture, scale, transparent < 0 ? convert::kNoTransparent : transparent, png, why, colours))
        return refused_export("PNG", why);
    ExportPlan plan;
    plan.names = {export_name(picture_name)};
    plan.contents = {std::move(png)};
    plan.said = "Exported " + in_export_folder(plan.names[0]) + ".";
    return plan;
}

// The image comes first and the map second, the order sheet_export keeps. A sequence that starts
// with SHIP.GRA gives SHIP_sheet.png and SHIP_sheet.json.
std::vector<std::string> sheet_names(const std::vector<std::string>& sequence, const std::string& picture_name) {
    std::string stem = export_name(sequence.empty() ? picture_name : sequence.front(), "");
    return {stem + "_sheet.png", stem + "_sheet.json"};
}

// The map names the sheet by `image_name`, so the final name must be known before this call:
// sheet_names first, then export_files for the disk's spelling, then this.
ExportPlan sheet_export(const std::vector<Sprite>& frames, const std::vector<std::string>& sequence,
                        const std::string& image_name, const std::string& map_name, const SequenceExport& how) {
    std::vector<uint8_t> png;
    std::string json, why;
    std::vector<std::string> names = sequence;
    if (names.empty()) names.push_back("picture");
    if (!export_sheet(frames, names, image_name, how, png, json, why)) return refused_export("sprite sheet", why);
    ExportPlan plan;
    plan.names = {image_name, map_name};
    plan.contents = {std::move(png), {json.begin(), json.end()}};
    plan.said = "Exported " + in_export_folder(image_name) + " and its JSON.";
    return plan;
}

// Only the first frame gives its name: SHIP1.GRA followed by SHIP2.GRA makes SHIP1.gif.
std::string gif_name(const std::vector<std::string>& sequence, const std::string& picture_name) {
    return export_name(sequence.empty() ? picture_name : sequence.front(), ".gif");
}

// `name` is used as given, both for the file and in the message, so the caller passes the final
// one.
ExportPlan gif_export(const std::vector<Sprite>& frames, const std::string& name, const SequenceExport& how) {
    std::vector<uint8_t> gif;
    std::string why;
    if (!export_gif(frames, how, gif, why)) return refused_export("GIF", why);
    ExportPlan plan;
    plan.names = {name};
    plan.contents = {std::move(gif)};
    plan.said = "Exported " + in_export_folder(name) + ".";
    return plan;
}

}  // namespace host::studio
