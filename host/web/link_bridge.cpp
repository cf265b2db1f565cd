// A sprite link's fragment onto the page's disk, for the page to call when
// its address carries one: read by the same decoder as `mosaiko LINK`, each
// picture checked by the converter's reader with the program's machine set
// aside, and the pictures written under the same free names. The page calls
// it while the program sleeps (as the shelf's file actions), then brings the
// storage in step and types the first file's load keys.
// The other way, the picture or the animation preview's frames become a
// link's fragment, each frame as `mosaiko convert --link` writes it.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/link_files.h"
#include "host/convert/options.h"
#include "host/convert/sprite_link.h"
#include "host/desk/desk.h"
#include "host/studio/flows.h"
#include "host/studio/machine_aside.h"
#include "host/web/page_desk.h"
#include "host/web/views_bridge.h"

namespace {

namespace convert = host::convert;

// The program's current directory, the whole of the disk.
constexpr const char* kDisk = ".";

// The link to the picture, or to the animation preview's frames: false with
// the reason while the editor is at a prompt, or when the link cannot hold
// the frames, the speed or the palette.
bool make_link(bool sequence, int fps, std::string_view hex, convert::SpriteLink& link, std::string& why) {
    const host::desk::Desk* desk = host::web::PageDesk::current();
    if (desk == nullptr || !host::studio::may_act(*desk)) return why = host::studio::kBusy, false;
    if (fps < 0 || fps > convert::kMostFps)
        return why = "fps is a number from 1 to " + std::to_string(convert::kMostFps), false;
    link.fps = fps;
    if (!hex.empty()) {
        convert::Palette p{};
        if (!convert::parse_palette_hex(hex, p, why)) return false;
        link.palette = p;
    }
    std::vector<convert::Sprite> frames =
        sequence ? host::web::views::animation_frames() : std::vector<convert::Sprite>{host::web::views::picture()};
    if (frames.size() > convert::kLinkMostFrames)
        return why = "the animation has " + std::to_string(frames.size()) + " frames, and a link holds at most " +
                     std::to_string(convert::kLinkMostFrames),
               false;
    host::studio::with_machine_aside([&] {
        convert::EditorMachine machine;
        for (const convert::Sprite& s : frames) link.frames.push_back(machine.write(convert::Format::Gra, s, ""));
    });
    return true;
}

}  // namespace

extern "C" {

// The fragment (with or without its '#'): the JSON object {"files": [names
// in the link's order], "fps": N or 0, "palette": 96 hex digits or null}, or
// {"error": the reason} with nothing written.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_open_link(const char* fragment) {
    static std::string answer;
    std::string_view text = fragment;
    if (text.starts_with('#')) text.remove_prefix(1);
    host::convert::SpriteLink link;
    std::string why;
    bool good = host::convert::parse_link_fragment(text, link, why);
    if (good)
        host::studio::with_machine_aside([&] {
            host::convert::EditorMachine machine;
            good = host::convert::check_link_frames(machine, link, why);
        });
    std::vector<std::string> names;
    if (good) good = host::convert::write_link_files(kDisk, link, names, why);
    nlohmann::json out;
    if (!good) {
        out["error"] = "cannot open the link: " + why;
    } else {
        out["files"] = names;
        out["fps"] = link.fps;
        out["palette"] =
            link.palette ? nlohmann::json(host::convert::palette_hex(*link.palette)) : nlohmann::json(nullptr);
    }
    answer = out.dump();
    return answer.c_str();
}

// A link's palette (96 hexadecimal digits) onto the page's disk as a GIMP
// palette under a free name, LINK01.GPL or on: {"file": its name}, or
// {"error": the reason} with nothing written. The page calls it outside the
// program, as mosaiko_open_link.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_link_palette_file(const char* hex) {
    static std::string answer;
    host::convert::Palette palette{};
    std::string why, name;
    nlohmann::json out;
    if (!host::convert::parse_palette_hex(hex, palette, why) ||
        !host::convert::write_link_palette(kDisk, palette, name, why))
        out["error"] = "the link's palette was not put on the disk: " + why;
    else out["file"] = name;
    answer = out.dump();
    return answer.c_str();
}

// The fragment (without its '#') of a link to the picture (`sequence` 0) or
// to the frames the animation preview shows (1), at `fps` frames a second
// (0: none given) with the palette `hex` (96 hexadecimal digits, or empty
// for none): {"fragment": ..., "frames": how many}, or {"error": the reason}
// while the editor is at a prompt or the link could not hold the frames.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_link_fragment(int sequence, int fps, const char* hex) {
    static std::string answer;
    host::convert::SpriteLink link;
    std::string why;
    nlohmann::json out;
    if (make_link(sequence != 0, fps, hex, link, why)) {
        out["fragment"] = host::convert::link_fragment(link);
        out["frames"] = link.frames.size();
    } else {
        out["error"] = "no link was made: " + why;
    }
    answer = out.dump();
    return answer.c_str();
}

}  // extern "C"
