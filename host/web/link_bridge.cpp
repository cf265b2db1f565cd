// A sprite link's fragment onto the page's disk, for the page to call when
// its address carries one: read by the same decoder as `mosaiko LINK`, each
// picture checked by the converter's reader with the program's machine set
// aside, and the pictures written under the same free names. The page calls
// it while the program sleeps (as the shelf's file actions), then brings the
// storage in step and types the first file's load keys.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/link_files.h"
#include "host/convert/sprite_link.h"
#include "host/studio/machine_aside.h"

namespace {

// The program's current directory, the whole of the disk.
constexpr const char* kDisk = ".";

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

}  // extern "C"
