// What the page asks of the host, called from page.js while the program
// sleeps waiting for input (or has ended): keys and the pointer for the
// desk, screenshots, and the most bytes a file put onto the disk may have.
#include <emscripten.h>

#include <string>

#include "host/desk/clip_picture.h"
#include "host/desk/tool_cells.h"
#include "host/desk/tool_keys.h"
#include "host/desk/tool_pointer.h"
#include "host/desk/tool_table.h"
#include "host/display/png_writer.h"
#include "host/display/render.h"
#include "host/help/file_limits.h"
#include "host/help/help.h"
#include "host/web/dom_keys.h"
#include "host/web/json_text.h"
#include "host/web/page_bridge.h"
#include "host/web/page_desk.h"
#include "host/web/page_pointer.h"
#include "host/web/page_sprite_palette.h"
#include "platform/display.h"

namespace {

constexpr const char* kScreenshotPath = "/tmp/mosaiko-screenshot.png";

// Bits of the page's modifier mask (page.js has the same).
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;

// What the page's pointer did (page.js has the same numbers).
enum PointerEvent { kPress = 0, kMove = 1, kRelease = 2, kPressOther = 3, kHover = 4 };

host::web::PagePointer& pointer = host::web::page_pointer();

// A tool's key or button; the preview may have changed with it.
int use_tool(host::desk::Tool what) {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk) return 0;
    int given = pointer.tool_key(*desk, what);
    host::web::PageDesk::redraw();
    return given;
}

}  // namespace

extern "C" {

// The stored disk is read in: the program started before it was, and what
// its start took from the disk (the sprite palette it remembers) is taken
// again.
EMSCRIPTEN_KEEPALIVE void mosaiko_disk_read_in() { host::web::recall_page_sprite_palette(); }

// The largest file the page takes onto its disk, as the desktop's studio reads.
EMSCRIPTEN_KEEPALIVE int mosaiko_upload_limit() { return static_cast<int>(host::help::kMaxPictureFileBytes); }

// The reference of every key and mouse action from the one help table, as
// JSON: a list of parts, each with its title and its rows of plain text,
// [{"title": "...", "rows": [["keys", "what they do"], ...]}, ...].
EMSCRIPTEN_KEEPALIVE const char* mosaiko_help() {
    static const std::string text = [] {
        namespace json = host::web::json;
        std::vector<json::Value> parts;
        std::vector<json::Value> rows;
        const char* title = nullptr;
        auto close = [&] {
            if (title) parts.push_back(json::object({{"title", json::string(title)}, {"rows", json::list(rows)}}));
            rows.clear();
        };
        for (const host::help::HelpRow& row : host::help::help_rows()) {
            const char* part = host::help::help_part_title(row.part);
            if (title == nullptr || std::string_view(part) != title) {
                close();
                title = part;
            }
            rows.push_back(json::strings({host::help::help_plain(row.keys), host::help::help_plain(row.action)}));
        }
        close();
        return json::list(parts).text;
    }();
    return text.c_str();
}

// A key press: 1 when it is a PC key or undo or redo (the page then keeps
// the browser from acting on it), 0 for one the PC did not have.
EMSCRIPTEN_KEEPALIVE int mosaiko_key(const char* key, const char* code, int modifiers) {
    host::pc_keys::Modifiers m{(modifiers & kShiftBit) != 0, (modifiers & kCtrlBit) != 0, (modifiers & kAltBit) != 0};
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (auto tool = host::web::map_dom_tool(key, m)) {
        use_tool(*tool);
        return 1;
    }
    if (auto action = host::web::map_dom_undo(key, m)) {
        if (desk && *action == host::desk::Action::Undo) desk->undo();
        if (desk && *action == host::desk::Action::Redo) desk->redo();
        return 1;
    }
    auto pc = host::web::map_dom_key(key, code, m);
    if (!pc) return 0;
    if (desk && pc->brk) desk->break_now();
    else if (desk) desk->key(*pc);
    return 1;
}

// The pointer at pixel (x, y) of the display, with the modifier mask of
// the key: 1 when the desk got an action.
EMSCRIPTEN_KEEPALIVE int mosaiko_pointer(int event, int x, int y, int modifiers) {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk) return 0;
    int given = 0;
    switch (event) {
        case kPress: given = pointer.press(*desk, x, y, (modifiers & kShiftBit) != 0); break;
        case kMove: given = pointer.move(*desk, x, y); break;
        case kRelease: given = pointer.release(*desk); break;
        case kPressOther: given = pointer.press_other(*desk, x, y); break;
        case kHover: pointer.hover(x, y); break;
        default: break;
    }
    host::web::PageDesk::redraw();
    return given;
}

// The tools' buttons, one line each in the keys' table order: its label, its
// keys and what it does, separated by tabs.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_tool_buttons() {
    static std::string text;  // the page reads the text after the call returns
    text.clear();
    for (const host::desk::ToolEntry& b : host::desk::tool_table())
        text.append(b.label).append("\t").append(host::tool_key_text(b.tool)).append("\t").append(b.does).append("\n");
    return text.c_str();
}

// The button of the table's row `index`: 1 when the desk got an action.
EMSCRIPTEN_KEEPALIVE int mosaiko_tool_button(int index) {
    auto bindings = host::desk::tool_table();
    if (index < 0 || static_cast<std::size_t>(index) >= bindings.size()) return 0;
    return use_tool(bindings[static_cast<std::size_t>(index)].tool);
}

// The system clipboard's text, before a paste: when it is rows of colour
// digits the paste takes them. 1 when it was.
EMSCRIPTEN_KEEPALIVE int mosaiko_clip(const char* text) {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk || !host::desk::clip_from_text(text)) return 0;
    desk->tool(host::ToolPointer::clip_input(text));
    return 1;
}

// The program changed the disk during the command it ran last: an undo back
// over that gives the desk's notice.
EMSCRIPTEN_KEEPALIVE void mosaiko_file_saved() {
    if (host::desk::Desk* desk = host::web::PageDesk::current()) desk->file_saved();
}

// A picture on the system clipboard, `width` x `height` RGBA pixels, before
// a paste: the paste takes its cells (16 x 16 pixels or a whole multiple, in
// the colours the studio shows sprites in). 1 when it did; else the status
// line says why.
EMSCRIPTEN_KEEPALIVE int mosaiko_clip_picture(const uint8_t* rgba, int width, int height) {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk) return 0;
    // The colours the studio shows sprites in: a picture copied in the
    // game's colours is matched against the sprite palette when one is chosen.
    const platform::Colours shown =
        host::studio::sprite_colours(host::web::page_sprite_palette(), platform::display().palette);
    std::string why;
    std::optional<std::string> text = host::clip_text_of_picture(rgba, width, height, shown, why);
    if (!text) {
        host::web::page::notice(why.c_str());
        return 0;
    }
    desk->tool(host::ToolPointer::clip_input(*text));
    return 1;
}

// The display as a PNG at its native size, in a file of its own outside the
// disk; the path, or null with nothing written.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_screenshot() {
    host::Image image;
    host::render_display(image);
    std::string error;
    return host::write_png(kScreenshotPath, image, error) ? kScreenshotPath : nullptr;
}

}  // extern "C"
