// What the <mosaiko-editor> element asks of the host beyond what the page
// asks: a key script typed into the desk as the headless runner reads one,
// the picture the program shows and its bytes as the editor saves a .GRA,
// and the sprite palette its attribute gives, read by the converter's
// palette reader, with the picture in its colours.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/formats.h"
#include "host/script/script_reader.h"
#include "host/studio/flows.h"
#include "host/studio/machine_aside.h"
#include "host/studio/picture_state.h"
#include "host/studio/sprite_palette.h"
#include "host/web/page_desk.h"
#include "host/web/page_sprite_palette.h"
#include "platform/display.h"

namespace {

namespace convert = host::convert;

// Text handed to the element, read after the call returns.
std::string answer;
// The picture at the last command loop the element asked about: one colour
// number per pixel, rows from the top.
convert::Sprite picture{};
// The picture as a .GRA file.
std::vector<uint8_t> gra;
// The picture in the sprite colours, RGBA.
std::vector<uint8_t> sprite_rgba;

// The reason a script's text is refused, with where in the text.
std::string script_fault(const host::KeyScriptError& error) {
    return "the key script is wrong at character " + std::to_string(error.position) + ": " + error.message;
}

}  // namespace

extern "C" {

// Checks a key script (keys and host actions, as `mosaiko --keys` reads
// them) and, with `type` set, queues its inputs on the desk. Gives "" when
// it is good, else why not; nothing is queued from a script with a fault.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_element_script(const char* text, int type) {
    std::vector<host::desk::Input> inputs;
    host::KeyScriptError error;
    answer.clear();
    if (!host::parse_script_inputs(text, inputs, error)) {
        answer = script_fault(error);
        return answer.c_str();
    }
    if (!type) return answer.c_str();
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk) {
        answer = "the program is not running";
        return answer.c_str();
    }
    for (const host::desk::Input& input : inputs) desk->add(input);
    return answer.c_str();
}

// The picture's 256 colour numbers as the program shows it, read when it
// waits at its command loop with nothing queued; null at any other time
// (at a prompt, on the text screen, with inputs still to act).
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_element_picture() {
    host::desk::Desk* desk = host::web::PageDesk::current();
    if (!desk || !host::studio::may_act(*desk)) return nullptr;
    picture = host::studio::shown_picture();
    return picture.pixels.data();
}

// The picture last read by mosaiko_element_picture as the bytes the editor
// saves in a .GRA, written by the editor's own save on a machine set aside;
// their count comes from mosaiko_element_gra_size.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_element_gra() {
    host::studio::with_machine_aside([] {
        convert::EditorMachine machine;
        gra = machine.write(convert::Format::Gra, picture, "");
    });
    return gra.data();
}

EMSCRIPTEN_KEEPALIVE int mosaiko_element_gra_size() { return static_cast<int>(gra.size()); }

// A palette file of `size` bytes, its format told by `name`'s extension,
// read as the page reads a palette file of its disk (the converter's reader,
// refused unless it holds 16 colours), becomes the machine's sprite palette,
// which every section then shows the sprites in; the disk is not written.
// Gives 1, or 0 when it was refused, nothing changed, and then
// mosaiko_element_said says why. An empty name takes the sprite palette
// away (the sections show the PC's colours again).
EMSCRIPTEN_KEEPALIVE int mosaiko_element_palette(const char* name, const uint8_t* bytes, int size) {
    answer.clear();
    host::studio::SpritePalette palette;
    if (*name != '\0') {
        std::vector<uint8_t> data(bytes, bytes + std::max(size, 0));
        if (host::studio::Outcome refused = host::studio::read_sprite_palette(name, data, palette)) {
            answer = refused->text;
            return 0;
        }
    }
    host::web::use_page_sprite_palette(palette);
    return 1;
}

// The picture last read by mosaiko_element_picture as RGBA pixels in the
// colours the sections show sprites in: the sprite palette's, or the
// colours the PC's palette registers show when none is chosen.
EMSCRIPTEN_KEEPALIVE const uint8_t* mosaiko_element_sprite() {
    host::studio::rgba_of(picture.pixels.data(), picture.pixels.size(),
                          host::studio::sprite_colours(host::web::page_sprite_palette(), platform::display().palette),
                          sprite_rgba);
    return sprite_rgba.data();
}

// What the last call had to say.
EMSCRIPTEN_KEEPALIVE const char* mosaiko_element_said() { return answer.c_str(); }

}  // extern "C"
