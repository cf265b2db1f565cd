// What the page's shelf, file actions, picture drops and PNG export ask of
// the studio's core (shelf.js calls these): every action is a plan of the
// program's own keys, typed into the desk as one undo step, or a file
// operation on the disk the program reads.
#include "host/web/shelf_bridge.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "host/desk/disk_files.h"
#include "host/desk/mouse.h"
#include "host/display/png_writer.h"
#include "host/script/keyscript.h"
#include "host/studio/actions.h"
#include "host/studio/exports.h"
#include "host/studio/file_ops.h"
#include "host/studio/flows.h"
#include "host/studio/picture_state.h"
#include "host/studio/shelf.h"
#include "host/web/page_desk.h"
#include "host/web/page_picture.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos/doswatch.h"

namespace host::web::shelf {
namespace {

namespace studio = host::studio;

// The program's current directory, the whole of the disk.
constexpr const char* kDisk = ".";

// What shelf.js asks for by number (shelf.js has the same).
enum PlanKind { kLoad = 0, kNew = 1, kSave = 2, kSaveAs = 3 };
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
    std::string news;  // what the last action did, or why not
    std::string text;  // text handed to the page, read after the call returns
    std::vector<uint8_t> bytes;
};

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

std::string hex_byte(int v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[(v >> 4) & 15], kDigits[v & 15]};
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

extern "C" {

// The shelf, read anew: a first line of the picture's label, whether the
// program waits for a command (1 or 0) and the sixteen palette registers in
// hex; then one line an item: its name, 1 when readable, and why not (or
// why its name cannot be typed), separated by tabs.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_shelf() {
    PageStudio& s = studio_now();
    s.shelf.refresh(host::web::shelf::kDisk);
    s.text = host::web::page_picture().label() + "\t" + (s.ready ? "1" : "0") + "\t";
    for (uint8_t r : platform::display().palette) s.text += host::web::shelf::hex_byte(r);
    s.text += "\n";
    for (const studio::ShelfItem& item : s.shelf.items()) {
        std::string why = item.reading.readable ? item.untypable : item.reading.why;
        s.text += item.name + "\t" + (item.reading.readable ? "1" : "0") + "\t" + why + "\n";
    }
    return s.text.c_str();
}

// The shelf item `index`'s 16 x 16 pixels as RGBA in the colours the display
// shows now; null when there is no such readable item.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_shelf_pixels(int index) {
    PageStudio& s = studio_now();
    const auto& items = s.shelf.items();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !items[index].reading.readable) return nullptr;
    s.bytes.clear();
    for (uint8_t c : items[index].reading.sprite.pixels) {
        const platform::Rgb& rgb = platform::kRgbiColours[platform::display().palette[c & 15] & 15];
        s.bytes.insert(s.bytes.end(), {rgb.r, rgb.g, rgb.b, 0xFF});
    }
    return s.bytes.data();
}

// Plans an action: Load (`name`), New, Save, or Save as (`name` typed, of
// Save as's format `format`). Gives the question to ask first and the
// refusal, tab-separated; an empty refusal means the plan waits for
// mosaiko_shelf_go.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_shelf_plan(int kind, const char* name, int format) {
    PageStudio& s = studio_now();
    s.pending = {};
    s.pending_forgets_name = false;
    // Whether the program will find a file of the name, and so ask "OverWrite?".
    auto exists = [](const std::string& n) { return studio::typed_name_exists(n); };
    switch (kind) {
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
    s.text = s.pending.question + "\t" + (s.pending.refusal ? s.pending.refusal->text : "");
    return s.text.c_str();
}

// Types the planned keys once its question is answered yes: 1 when typed.
// mosaiko_shelf_news says what was done or why not.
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

// The name the program really saves `typed` as in Save as's format
// `format`, and the problem with it, tab-separated.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_save_name(const char* typed, int format) {
    PageStudio& s = studio_now();
    if (format < 0 || format >= 3) format = 0;
    studio::NameCheck check = studio::check_save_name(typed, host::web::shelf::kSaveFormats[format]);
    s.text = check.used + "\t" + check.problem;
    return s.text.c_str();
}

// Plans a shelf file action, "duplicate", "rename" (to `to`) or "delete",
// as the studio's core plans it for the window too: JSON with the question
// to ask first (empty for none) and the refusal, or null for none.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_file_plan(const char* op, const char* name, const char* to) {
    PageStudio& s = studio_now();
    auto kind = host::web::shelf::file_op_named(op);
    nlohmann::json answer;
    if (!kind) {
        answer = {{"question", ""}, {"refusal", "no such file action"}};
    } else {
        studio::FilePlan plan = studio::file_plan(*kind, host::web::shelf::kDisk, name, to, host::web::page_picture());
        answer = {{"question", plan.question},
                  {"refusal", plan.refusal ? nlohmann::json(plan.refusal->text) : nlohmann::json(nullptr)}};
    }
    s.text = answer.dump();
    return s.text.c_str();
}

// Carries out a shelf file action once its question is answered yes, as the
// window's desk does it: JSON with what to say and whether it was done.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_file_op(const char* op, const char* name, const char* to) {
    PageStudio& s = studio_now();
    auto kind = host::web::shelf::file_op_named(op);
    nlohmann::json answer = {{"done", false}, {"say", "no such file action"}};
    if (kind) {
        studio::FilePlan plan = studio::file_plan(*kind, host::web::shelf::kDisk, name, to, host::web::page_picture());
        std::string refused =
            plan.refusal ? plan.refusal->text : host::desk::carry_out_file_action(plan.action, host::web::shelf::kDisk);
        answer = {{"done", refused.empty()}, {"say", refused.empty() ? plan.done : refused}};
    }
    s.text = answer.dump();
    return s.text.c_str();
}

// What a click on the shelf is answered with while the studio may not act.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_studio_busy() { return studio::kBusy; }

// A PNG dropped or chosen, `size` bytes: painted into the picture as keys,
// one undo step. 1 when typed; mosaiko_shelf_news says what was done or why not.
EMSCRIPTEN_KEEPALIVE int mosaiko_paint_png(const uint8_t* data, int size, const char* name) {
    PageStudio& s = studio_now();
    std::vector<uint8_t> bytes(data, data + size);
    studio::Reading r = studio::read_picture_bytes(studio::Format::Png, bytes);
    if (!r.readable) {
        s.news = std::string(name) + ": " + r.why;
        return 0;
    }
    std::string keys = studio::paint_keys(r.sprite, s.picture, s.cursor);
    if (keys.empty()) {
        s.news = std::string(name) + " is the picture already";
        return 0;
    }
    if (!host::web::shelf::type_script(keys)) return 0;
    s.news = "Painted in " + std::string(name) + ".";
    if (r.approximated) s.news += " Colours not in the palette took the nearest one.";
    return 1;
}

// The picture as a PNG, each pixel `scale` x `scale`, colour `transparent`
// (or below 0, none) transparent: its size in bytes, the bytes at
// mosaiko_export_bytes; 0 with the reason at mosaiko_shelf_news.
EMSCRIPTEN_KEEPALIVE int mosaiko_export_png(int scale, int transparent) {
    PageStudio& s = studio_now();
    std::string why;
    if (transparent < 0) transparent = host::kNoTransparent;
    if (!studio::export_png(s.picture, scale, transparent, s.bytes, why)) {
        s.news = why;
        return 0;
    }
    s.news = studio::export_name(host::web::page_picture().name());
    return static_cast<int>(s.bytes.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_export_bytes() { return studio_now().bytes.data(); }

}  // extern "C"
