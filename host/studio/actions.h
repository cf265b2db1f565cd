// The studio's actions as the program's own keys. Each plan is a key script
// (keys only, so that a journal or a replay holds it as keys), a question
// the user must answer before it is typed, or a refusal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/convert/palette.h"
#include "host/desk/geometry.h"
#include "host/studio/failure.h"
#include "host/studio/picture_state.h"
#include "host/studio/shelf.h"

namespace host::studio {

struct Plan {
    std::string keys;      // the key script to type once the question is answered yes
    std::string question;  // asked first when not empty
    Outcome refusal;       // nothing is typed when there is one
    std::string note;      // said after typing (a colour approximated and the like)
};

// What the program really uses when `typed` is given at a prompt of the
// format's command: the first 14 characters, the format's extension added
// when there is no dot, cut to 14 again.
struct NameCheck {
    std::string used;
    std::string problem;  // empty when the name can be given as it is
};
NameCheck check_save_name(std::string_view typed, Format f);

// What the Save-as field shows for the picture named `picture_name`: the
// name without its extension (sub\PIC for sub\PIC.GRA) and its format, so
// that Save as at once saves it again under that name; empty and .GRA for
// a picture of no name.
struct SaveAsName {
    std::string name;
    Format format = Format::Gra;
};
SaveAsName save_as_name(std::string_view picture_name);

// The command letters of a format: save and load.
std::string save_command(Format f);
std::string load_command(Format f);

// The key script text of plain characters, `<` written as <lt>.
std::string typed_text(std::string_view text);

// Loading a shelf item: its format's load command and its name; a PNG is
// painted in from the cursor at `cursor` over `current`. Asks first when the
// picture has changed since its last save or load.
Plan load_plan(const ShelfItem& item, const PictureState& state, const Sprite& current, desk::Cell cursor);

// A new blank picture (Alt-B), asking first when the picture has changed.
Plan new_plan(const PictureState& state);

// Saving under the picture's own name, the name it was loaded or saved as
// ("sub\PIC.GRA" in a folder of the disk); a name of no picture format, or
// one the prompt cannot take, is refused. `exists`: the program finds a file
// of the name (typed_name_exists), so it will ask "OverWrite?" and the plan
// answers it, after the panel's own question.
Plan save_plan(const PictureState& state, bool exists);
Plan save_as_plan(std::string_view typed, Format f, bool exists);

// Whether the program finds a file for this name typed at its prompt
// (relative to the current directory, the disk, in any case as it looks).
bool typed_name_exists(std::string_view typed);

// The keys that make the picture `wanted`, painting only the cells that
// differ from `current`, from the cursor at `cursor`.
std::string paint_keys(const Sprite& wanted, const Sprite& current, desk::Cell cursor);

// Setting the palette registers to show `wanted`: one Alt-D with colour
// number and value for each register that differs from `registers`, each
// colour taking the nearest of the 16 the PC can show.
struct PalettePlan {
    std::string keys;
    std::vector<int> approximated;  // colour numbers whose colour is not one the PC shows
    platform::PaletteRegisters values{};
};
PalettePlan palette_plan(const convert::Palette& wanted, const platform::PaletteRegisters& registers);

// The colours the registers show, as a palette file would hold them.
convert::Palette palette_of_registers(const platform::PaletteRegisters& registers);

}  // namespace host::studio
