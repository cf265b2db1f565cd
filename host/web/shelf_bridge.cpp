// What the page's shelf, file actions, picture drops and PNG export ask of
// the studio's core (shelf.js calls these): every action is a plan of the
// program's own keys, typed into the desk as one undo step, or a file
// operation on the disk the program reads.
#include "host/web/shelf_bridge.h"

#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "host/desk/disk_files.h"
#include "host/desk/folder_names.h"
#include "host/desk/mouse.h"
#include "host/display/png_writer.h"
#include "host/script/keyscript.h"
#include "host/studio/actions.h"
#include "host/studio/drop_report.h"
#include "host/studio/exports.h"
#include "host/studio/file_ops.h"
#include "host/studio/flows.h"
#include "host/studio/picture_state.h"
#include "host/studio/shelf.h"
#include "host/web/json_text.h"
#include "host/web/page_desk.h"
#include "host/web/page_picture.h"
#include "host/web/page_sprite_palette.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos/doswatch.h"

namespace host::web::shelf {
namespace {

namespace studio = host::studio;
namespace json = host::web::json;

// The program's current directory, the whole of the disk.
constexpr const char* kDisk = ".";

// The picture's actions, by the names shelf.js gives them.
enum PlanKind { kLoad, kNew, kSave, kSaveAs, kUnknown };
PlanKind plan_kind_named(std::string_view name) {
    static constexpr std::pair<std::string_view, PlanKind> kNames[] = {
        {"load", kLoad}, {"new", kNew}, {"save", kSave}, {"saveAs", kSaveAs}};
    for (auto [n, kind] : kNames)
        if (n == name) return kind;
    return kUnknown;
}
// The file actions by the names shelf.js gives them.
std::optional<studio::FileOp> file_op_named(std::string_view name) {
    if (name == "duplicate") return studio::FileOp::Duplicate;
    if (name == "rename") return studio::FileOp::Rename;
    if (name == "delete") return studio::FileOp::Delete;
    return std::nullopt;
}

// The formats Save as offers, in the order of its choice.
constexpr studio::Format kSaveFormats[] = {studio::Format::Gra, studio::Format::Gfx, studio::Format::Asc};

struct PageStudio {
    studio::Shelf shelf;
    studio::Sprite picture{};  // as the command loop last showed it
    desk::Cell cursor{1, 1};
    bool ready = false;    // at the command loop with nothing queued
    studio::Plan pending;  // waits for the user's answer to its question
    bool pending_forgets_name = false;
    std::string news;           // what the last action did, or why not
    studio::DropReport upload;  // what is said of the upload being reported
    std::string text;           // text handed to the page, read after the call returns
    std::vector<uint8_t> bytes;
    // The disk's names as the uploads that follow find them, read by
    // mosaiko_read_disk_names and kept true by the uploads' own writes.
    std::optional<desk::FolderNames> disk_names;
};

// The disk's names for an upload, read now unless the page said they are read.
const desk::FolderNames& disk_names(PageStudio& s) {
    if (!s.disk_names) s.disk_names.emplace(host::web::shelf::kDisk);
    return *s.disk_names;
}

// A plan's question, what to say when the user says no to it, and its
// refusal (null when there is none), as JSON.
std::string refusal_json(const std::string& question, const studio::Outcome& refusal,
                         const std::string& declined = "") {
    return json::object({{"question", json::string(question)},
                         {"declined", json::string(declined)},
                         {"refusal", json::string_or_null(refusal.has_value(), refusal ? refusal->text : "")}})
        .text;
}

PageStudio& studio_now() {
    static PageStudio s;
    return s;
}

// Types a key script into the desk as one undo step; false when the program
// is not at its command loop or the script is not keys.
bool type_script(const std::string& script) {
    PageStudio& s = studio_now();
    desk::Desk* desk = PageDesk::current();
    if (!desk || !s.ready || !desk->idle()) {
        s.news = studio::kBusy;
        return false;
    }
    std::vector<platform::keyboard::Key> keys;
    KeyScriptError error;
    if (!parse_script_keys(script, keys, error)) {
        s.news = "the action's keys could not be read";
        return false;
    }
    desk->type_keys(keys);
    s.ready = false;  // the desk is busy until the program waits again
    return true;
}

}  // namespace

void program_started() {
    PageStudio& s = studio_now();
    s.picture = {};
    s.cursor = {1, 1};
    s.ready = false;
    s.pending = {};
}

void program_waits(const desk::Desk& desk) {
    PageStudio& s = studio_now();
    s.ready = studio::may_act(desk);
    if (!s.ready) return;
    s.picture = studio::shown_picture();
    host::web::page_picture().at_command_loop(s.picture);
    s.cursor = desk::cursor_cell();
}

}  // namespace host::web::shelf

using host::web::shelf::PageStudio;
using host::web::shelf::studio_now;
namespace studio = host::studio;
namespace json = host::web::json;

extern "C" {

// What the shelf shows of the picture, as JSON: its label, what the Save-as
// field shows, whether the studio may act now, and what the thumbnails'
// colours come of: the sixteen palette registers and a number that changes
// with the sprite palette. The disk is not read for it.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_shelf_state() {
    PageStudio& s = studio_now();
    std::vector<json::Value> registers;
    for (uint8_t r : platform::display().palette) registers.push_back(json::number(r));
    // What the Save-as field shows after a load, a save or New: the
    // picture's name and the place of its format in the field's choice;
    // "names_given" counts the times the picture was named anew.
    const studio::PictureState& picture = host::web::page_picture();
    studio::SaveAsName save_as = studio::save_as_name(picture.name());
    int format = 0;
    for (int k = 0; k < 3; ++k)
        if (host::web::shelf::kSaveFormats[k] == save_as.format) format = k;
    s.text = json::object({{"label", json::string(picture.label())},
                           {"save_as", json::object({{"name", json::string(save_as.name)},
                                                     {"format", json::number(format)},
                                                     {"names_given", json::number(picture.names_given())}})},
                           {"ready", json::boolean(s.ready)},
                           {"palette", json::list(registers)},
                           {"sprite_palette", json::number(host::web::page_sprite_palette_version())}})
                 .text;
    return s.text.c_str();
}

// The shelf's items, read anew (only the files that changed are read), as a
// JSON list: each item's name, whether it reads, why not (or why its name
// cannot be typed), and a stamp that changes whenever what it shows may have.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_shelf() {
    PageStudio& s = studio_now();
    s.shelf.set_colours(studio::file_colours(host::web::page_sprite_palette()));
    s.shelf.refresh(host::web::shelf::kDisk);
    std::vector<json::Value> items;
    for (const studio::ShelfItem& item : s.shelf.items())
        items.push_back(json::object({{"name", json::string(item.name)},
                                      {"readable", json::boolean(item.reading.readable)},
                                      {"why", json::string(item.reading.readable ? item.untypable : item.reading.why)},
                                      {"stamp", json::number(item.version)}}));
    s.text = json::list(items).text;
    return s.text.c_str();
}

// The shelf item `index`'s 16 x 16 pixels as RGBA in the colours the studio
// shows sprites in (the sprite palette when one is chosen, else those the
// display shows now); null when there is no such readable item.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_shelf_pixels(int index) {
    PageStudio& s = studio_now();
    const auto& items = s.shelf.items();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !items[index].reading.readable) return nullptr;
    const auto& pixels = items[index].reading.sprite.pixels;
    studio::rgba_of(pixels.data(), pixels.size(),
                    studio::sprite_colours(host::web::page_sprite_palette(), platform::display().palette), s.bytes);
    return s.bytes.data();
}

// Plans an action: "load" (the file `name`), "new", "save", or "saveAs"
// (the name `name` as typed, in Save as's format number `format`). Gives
// JSON with the question to ask first and the refusal; when the refusal is
// null, the plan waits for mosaiko_shelf_go.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_shelf_plan(const char* action, const char* name, int format) {
    PageStudio& s = studio_now();
    s.pending = {};
    s.pending_forgets_name = false;
    // Whether the program will find a file of the name, and so ask "OverWrite?".
    auto exists = [](const std::string& n) { return studio::typed_name_exists(n); };
    switch (host::web::shelf::plan_kind_named(action)) {
        case host::web::shelf::kLoad: {
            s.shelf.refresh(host::web::shelf::kDisk);
            const studio::ShelfItem* item = s.shelf.find(name);
            if (!item)
                s.pending.refusal =
                    studio::failed(studio::Problem::Unreadable, std::string(name) + " is no longer on the disk");
            else s.pending = studio::load_plan(*item, host::web::page_picture(), s.picture, s.cursor);
            break;
        }
        case host::web::shelf::kNew:
            s.pending = studio::new_plan(host::web::page_picture());
            s.pending_forgets_name = true;
            break;
        case host::web::shelf::kSave:
            s.pending = studio::save_plan(host::web::page_picture(), exists(host::web::page_picture().name()));
            break;
        case host::web::shelf::kSaveAs: {
            if (format < 0 || format >= 3) format = 0;
            studio::Format f = host::web::shelf::kSaveFormats[format];
            studio::NameCheck check = studio::check_save_name(name, f);
            s.pending = studio::save_as_plan(name, f, exists(check.used));
            break;
        }
        default: s.pending.refusal = studio::failed(studio::Problem::WrongKind, "no such action"); break;
    }
    s.text = host::web::shelf::refusal_json(s.pending.question, s.pending.refusal);
    return s.text.c_str();
}

// Types the planned keys once its question is answered yes; gives 1 when
// they were typed. mosaiko_shelf_news says what was done or why not.
EMSCRIPTEN_KEEPALIVE int mosaiko_shelf_go() {
    PageStudio& s = studio_now();
    studio::Plan plan = std::exchange(s.pending, {});
    s.news.clear();
    if (plan.refusal) {
        s.news = plan.refusal->text;
        return 0;
    }
    if (plan.keys.empty()) return 0;
    if (!host::web::shelf::type_script(plan.keys)) return 0;
    if (s.pending_forgets_name) host::web::page_picture().forget_name();
    s.news = plan.note;
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* mosaiko_shelf_news() { return studio_now().news.c_str(); }

// The name the program really saves `typed` as in Save as's format number
// `format`, and what is wrong with that name, as JSON.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_save_name(const char* typed, int format) {
    PageStudio& s = studio_now();
    if (format < 0 || format >= 3) format = 0;
    studio::NameCheck check = studio::check_save_name(typed, host::web::shelf::kSaveFormats[format]);
    s.text = json::object({{"used", json::string(check.used)}, {"problem", json::string(check.problem)}}).text;
    return s.text.c_str();
}

// Plans a shelf file action, "duplicate", "rename" (to `to`) or "delete",
// as the studio's core plans it for the window too: JSON with the question
// to ask first (empty when there is none), what to say when the user says
// no, and the refusal (null when there is none).
EMSCRIPTEN_KEEPALIVE const char* mosaiko_file_plan(const char* op, const char* name, const char* to) {
    PageStudio& s = studio_now();
    auto kind = host::web::shelf::file_op_named(op);
    if (!kind) {
        s.text = host::web::shelf::refusal_json("", studio::failed(studio::Problem::WrongKind, "no such file action"));
    } else {
        studio::FilePlan plan = studio::file_plan(*kind, host::web::shelf::kDisk, name, to, host::web::page_picture());
        s.text = host::web::shelf::refusal_json(plan.question, plan.refusal, plan.declined);
    }
    return s.text.c_str();
}

// Carries out a shelf file action once its question is answered yes, as the
// window's desk does it: JSON with what to say and whether it was done.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_file_op(const char* op, const char* name, const char* to) {
    PageStudio& s = studio_now();
    auto kind = host::web::shelf::file_op_named(op);
    bool done = false;
    std::string said = "no such file action";
    if (kind) {
        studio::FilePlan plan = studio::file_plan(*kind, host::web::shelf::kDisk, name, to, host::web::page_picture());
        std::string refused =
            plan.refusal ? plan.refusal->text : host::desk::carry_out_file_action(plan.action, host::web::shelf::kDisk);
        done = refused.empty();
        said = done ? plan.done : refused;
    }
    s.text = json::object({{"done", json::boolean(done)}, {"say", json::string(said)}}).text;
    return s.text.c_str();
}

// A file about to be uploaded to the disk, `size` bytes long, by the rule a
// drop on the window follows: JSON with the name it would be written under,
// the disk's file it would replace (or ""), the question to ask before
// replacing it, what to say when the user says no, and why it is refused
// before a byte of it is read (null when it is not).
EMSCRIPTEN_KEEPALIVE const char* mosaiko_arrival(const char* source, double size) {
    PageStudio& s = studio_now();
    studio::Arrival a = studio::arrival_of(disk_names(s), source);
    studio::Outcome refusal = studio::refuse_size(a, size < 0 ? 0 : static_cast<std::uintmax_t>(size));
    s.text = json::object({{"target", json::string(a.target)},
                           {"found", json::string(a.found)},
                           {"question", json::string(a.question)},
                           {"declined", json::string(a.declined)},
                           {"refusal", json::string_or_null(refusal.has_value(), refusal ? refusal->text : "")}})
                 .text;
    return s.text.c_str();
}

// Puts an uploaded file's `size` bytes onto the disk as a drop on the window
// is carried out, replacing the file the disk has of its name only when
// `replace` is 1 (the user said yes): JSON with whether it was done, the
// name it was written under and what to say.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_arrive(const char* source, const uint8_t* data, int size, int replace) {
    PageStudio& s = studio_now();
    const host::desk::FolderNames& names = disk_names(s);
    studio::Arrival a = studio::arrival_of(names, source);
    host::desk::Input action;
    studio::Outcome refusal = studio::arrival_action(a, std::string(data, data + size), replace != 0, action);
    std::string refused =
        refusal ? refusal->text : host::desk::carry_out_file_action(action, host::web::shelf::kDisk, &names);
    if (!refusal && !refused.empty()) refused = studio::not_uploaded(a, refused);
    if (refused.empty()) s.disk_names->add(a.target);
    else if (!refusal) s.disk_names.reset();  // a write that failed may have left the disk otherwise
    s.text = json::object({{"done", json::boolean(refused.empty())},
                           {"target", json::string(a.target)},
                           {"say", json::string(refused.empty() ? a.done : refused)}})
                 .text;
    return s.text.c_str();
}

// What is said of an uploaded file that was not taken for the reason `why`
// (the page's own: the browser could not read it, or could not store it).
EMSCRIPTEN_KEEPALIVE const char* mosaiko_not_uploaded(const char* source, const char* why) {
    PageStudio& s = studio_now();
    s.text = studio::not_uploaded(studio::arrival_of(host::web::shelf::kDisk, source), why);
    return s.text.c_str();
}

// The disk changed by another hand than the uploads' (the program, another
// tab, a file action): the next upload reads the disk's names again. Once
// read, they are kept true by the uploads' own writes, so that an upload of
// many files reads the disk folder once, not once for every file.
EMSCRIPTEN_KEEPALIVE void mosaiko_disk_names_stale() { studio_now().disk_names.reset(); }

// What a click on the shelf is answered with while the studio may not act.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_studio_busy() { return studio::kBusy; }

// Where one file of an upload goes, by the rule a drop on the window follows
// (studio::landing_of); `painted` is 1 when an earlier file of the same
// upload was taken to be painted in: JSON with whether it is painted in and,
// when it is taken neither that way nor onto the disk, what is said of it.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_landing(const char* name, double size, int painted) {
    PageStudio& s = studio_now();
    studio::Landing landing = studio::landing_of(name, size < 0 ? 0 : static_cast<std::uintmax_t>(size), painted != 0);
    bool refused = landing == studio::Landing::NotPainted;
    s.text = json::object({{"paint", json::boolean(landing == studio::Landing::Paint)},
                           {"refusal", json::string_or_null(refused, refused ? studio::not_painted(name) : "")}})
                 .text;
    return s.text.c_str();
}

// What is said of one upload or drop, by the rule a drop on the window is
// said by (studio::DropReport): begun empty, then told what became of each
// PNG and of each file for the disk, in the upload's order, and said.
EMSCRIPTEN_KEEPALIVE void mosaiko_upload_begin() { studio_now().upload = {}; }

EMSCRIPTEN_KEEPALIVE void mosaiko_upload_painting(const char* said) { studio_now().upload.painting(said); }

// `uploaded` is 1 when the file is on the disk.
EMSCRIPTEN_KEEPALIVE void mosaiko_upload_disk(const char* said, int uploaded) {
    studio_now().upload.disk(said, uploaded != 0);
}

EMSCRIPTEN_KEEPALIVE const char* mosaiko_upload_said() {
    PageStudio& s = studio_now();
    s.text = s.upload.text();
    return s.text.c_str();
}

// A PNG of `size` bytes, dropped or chosen: painted into the picture as
// keys, in one undo step, as the window paints one dropped on it. Gives 1
// when the keys were typed; mosaiko_shelf_news says what was done or why not.
EMSCRIPTEN_KEEPALIVE int mosaiko_paint_png(const uint8_t* data, int size, const char* name) {
    PageStudio& s = studio_now();
    std::vector<uint8_t> bytes(data, data + size);
    studio::Plan plan = studio::paint_plan(
        name,
        studio::read_picture_bytes(studio::Format::Png, bytes, studio::file_colours(host::web::page_sprite_palette())),
        s.picture, s.cursor);
    if (plan.refusal) {
        s.news = plan.refusal->text;
        return 0;
    }
    if (!host::web::shelf::type_script(plan.keys)) return 0;
    s.news = plan.note;
    return 1;
}

// What is said of a PNG that comes while the studio may not act.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_paint_busy(const char* name) {
    PageStudio& s = studio_now();
    s.text = studio::paint_busy(name);
    return s.text.c_str();
}

// The picture as a PNG, each pixel drawn `scale` x `scale`, with colour
// `transparent` left transparent (none when it is below 0): JSON with the
// file's name, its size in bytes (0 when none was made; the bytes are at
// mosaiko_export_bytes) and what to say.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_export_png(int scale, int transparent) {
    PageStudio& s = studio_now();
    studio::ExportPlan plan = studio::png_export(s.picture, host::web::page_picture().name(), scale, transparent,
                                                 studio::file_colours(host::web::page_sprite_palette()));
    std::string file;
    // Into the export folder of the disk too, over any there: the page
    // downloads it at once, so nothing is asked.
    studio::ExportFiles files = studio::export_files(".", plan.names);
    studio::Outcome failure = plan.refusal ? plan.refusal : studio::write_exports(".", files, plan.contents, true);
    if (!failure) {
        s.bytes = plan.contents[0];
        file = files.names[0];
    } else {
        s.bytes.clear();
    }
    s.text = json::object({{"name", json::string(file)},
                           {"size", json::number(static_cast<long long>(s.bytes.size()))},
                           {"say", json::string(failure ? failure->text : plan.said)}})
                 .text;
    return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_export_bytes() { return studio_now().bytes.data(); }

}  // extern "C"
