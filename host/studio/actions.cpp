// The panel's actions as key scripts.
#include "host/studio/actions.h"

#include <algorithm>

#include "host/convert/png_io.h"
#include "host/desk/mouse.h"
#include "host/script/keyscript.h"
#include "platform/display.h"
#include "platform/dos/dosname.h"

namespace host::studio {
namespace {

// Turns what the user asks of the studio into key-script text, typing nothing and keeping nothing
// between calls. Saving and loading look the format up in one table; a format with no row there
// has no command and is refused or, for a PNG being loaded, painted cell by cell. A plan comes
// back with a refusal or with keys and perhaps a question, so a caller has to look at the refusal
// first and the question next. Painting and palette keys cover only differences from the state
// passed in, so they come out right only if typed on that same state.
struct Commands {
    Format format;
    const char* save;
    const char* load;
    const char* ext;
    bool asks_overwrite;  // the word-array save replaces a file without asking
};
constexpr Commands kCommands[] = {
    {Format::Gra, "<Alt-R>", "<Alt-G>", ".GRA", true},
    {Format::Gfx, "<Alt-S>", "<Alt-L>", ".GFX", true},
    {Format::Asc, "<Alt-A>", "<Alt-M>", ".ASC", false},
};

// Null for a format without a row, PNG for one; the pointer goes into the constant table, so it
// never dangles.
const Commands* commands_of(Format f) {
    for (const Commands& c : kCommands)
        if (c.format == f) return &c;
    return nullptr;
}

// An empty result means there is nothing to ask, which is how Plan::question reads it.
std::string discard_question(const PictureState& state) {
    if (!state.changed()) return {};
    return state.name().empty() ? "Discard the new picture?" : "Discard the changes to " + state.name() + "?";
}

std::string hex_digit(int v) { return std::string(1, "0123456789abcdef"[v & 15]); }

// An existing PIC.GRA gives "<Alt-R>PIC.GRA<Enter>y". For an existing PIC.ASC the panel still
// asks, but no "y" follows, as that save puts up no prompt for it to answer.
Plan save_keys(const Commands& c, const std::string& name, bool exists) {
    Plan p;
    p.keys = c.save + typed_text(name) + "<Enter>";
    if (exists) {
        p.question = "Replace " + name + " on the disk?";
        if (c.asks_overwrite) p.keys += "y";
    }
    return p;
}

}  // namespace

std::string save_command(Format f) {
    const Commands* c = commands_of(f);
    return c ? c->save : "";
}

std::string load_command(Format f) {
    const Commands* c = commands_of(f);
    return c ? c->load : "";
}

// A bare '<' would open a key name in the script, so "A<B" becomes "A<lt>B".
std::string typed_text(std::string_view text) {
    std::string out;
    for (char ch : text) out += ch == '<' ? std::string("<lt>") : std::string(1, ch);
    return out;
}

NameCheck check_save_name(std::string_view typed, Format f) {
    NameCheck check;
    const Commands* c = commands_of(f);
    if (c == nullptr) {
        check.problem = "the editor saves only .GRA, .GFX and .ASC";
        return check;
    }
    std::string used(typed.substr(0, kTypedNameMax));
    // The cut can eat the extension just added: twelve letters and ".GRA" make 16 characters, cut
    // to 14 they end in ".G", and the format test below then refuses the name.
    if (used.find('.') == std::string::npos) used = (used + c->ext).substr(0, kTypedNameMax);
    check.used = used;
    // The first problem found wins. An empty name has to be caught here, since `used` already
    // holds the bare extension by now.
    if (typed.empty()) check.problem = "no name";
    else if (std::string why = untypable_reason(used); !why.empty()) check.problem = why;
    else if (typed.size() > kTypedNameMax)
        check.problem = "the editor keeps the first " + std::to_string(kTypedNameMax) + " characters: " + used;
    else if (convert::format_of_path(used) != f)
        check.problem = "the editor would save it as " + used + ", which is not a " + std::string(c->ext) + " name";
    return check;
}

SaveAsName save_as_name(std::string_view picture_name) {
    SaveAsName shown;
    Format f = convert::format_of_path(std::string(picture_name));
    if (commands_of(f) == nullptr) return shown;
    shown.name = std::string(picture_name.substr(0, picture_name.rfind('.')));
    shown.format = f;
    return shown;
}

// A PNG is handled before the name is tested, because its name is never typed. The refusal for an
// untypable name may carry a question as well, so the refusal has to be heeded first.
Plan load_plan(const ShelfItem& item, const PictureState& state, const Sprite& current, desk::Cell cursor) {
    Plan p;
    if (!item.reading.readable) {
        p.refusal = failed(Problem::Unreadable, item.name + ": " + item.reading.why);
        return p;
    }
    p.question = discard_question(state);
    if (item.format == Format::Png) {
        p.keys = paint_keys(item.reading.sprite, current, cursor);
        if (item.reading.approximated) p.note = item.name + ": colours not in the palette took the nearest one";
        return p;
    }
    if (!item.untypable.empty()) {
        p.refusal = failed(Problem::BadName, item.name + ": " + item.untypable);
        return p;
    }
    p.keys = load_command(item.format) + typed_text(item.name) + "<Enter>";
    return p;
}

Plan new_plan(const PictureState& state) {
    Plan p;
    p.question = discard_question(state);
    p.keys = "<Alt-B>";
    return p;
}

bool typed_name_exists(std::string_view typed) {
    char found[platform::dos::kHostPathMax];
    // The copy supplies the closing NUL that a string_view need not have; the path found is
    // dropped.
    return platform::dos::find_typed_name(std::string(typed).c_str(), found);
}

Plan save_plan(const PictureState& state, bool exists) {
    const std::string& name = state.name();
    const Commands* c = commands_of(convert::format_of_path(name));
    Plan p;
    if (name.empty() || c == nullptr) p.refusal = failed(Problem::BadName, "the picture has no name yet: save it as");
    else if (name.size() > kTypedNameMax ||
             std::any_of(name.begin(), name.end(), [](char ch) { return ch < 0x20 || ch > 0x7E; }))
        p.refusal = failed(Problem::BadName, "the editor's prompt cannot take " + name + ": save it as");
    else p = save_keys(*c, name, exists);
    return p;
}

Plan save_as_plan(std::string_view typed, Format f, bool exists) {
    NameCheck check = check_save_name(typed, f);
    if (!check.problem.empty()) {
        Plan p;
        p.refusal = failed(Problem::BadName, check.problem);
        return p;
    }
    // The name goes out as typed, not as check.used, since the editor adds the extension itself.
    // The row can't be null: a format without one has already been refused as a problem.
    return save_keys(*commands_of(f), std::string(typed), exists);
}

std::string paint_keys(const Sprite& wanted, const Sprite& current, desk::Cell cursor) {
    desk::Keys keys;
    desk::Cell at = cursor;
    // Row by row, each row the way the last one ended, so the cursor's way is short.
    for (int j = 1; j <= desk::kGridCells; ++j)
        for (int step = 0; step < desk::kGridCells; ++step) {
            // Cells count from 1: odd rows run from 1 up to kGridCells, even rows back down to 1.
            // The sprites count from 0, hence the - 1 below.
            int i = j % 2 == 1 ? step + 1 : desk::kGridCells - step;
            uint8_t colour = wanted.at(i - 1, j - 1);
            if (colour == current.at(i - 1, j - 1)) continue;
            desk::append_way(at, {i, j}, keys);
            keys.push_back(desk::colour_key(colour));
            // Moves only when a cell is painted, so the next way starts from the last painted cell
            // and skipped cells cost no keys.
            at = {i, j};
        }
    std::string text;
    for (const auto& k : keys) text += key_script_text(k);
    return text;
}

convert::Palette palette_of_registers(const platform::PaletteRegisters& registers) {
    convert::Palette p{};
    for (int k = 0; k < platform::kColourCount; ++k) p[k] = platform::kRgbiColours[registers[k] & 15];
    return p;
}

// `shown` holds colour v at index v, so the index of the nearest colour is itself the register
// value. `values` is filled for every colour, the keys only where the register differs: colour 10
// to value 3 gives "<Alt-D>a3".
PalettePlan palette_plan(const convert::Palette& wanted, const platform::PaletteRegisters& registers) {
    PalettePlan plan;
    convert::Palette shown{};
    for (int v = 0; v < platform::kColourCount; ++v) shown[v] = platform::kRgbiColours[v];
    for (int k = 0; k < platform::kColourCount; ++k) {
        const platform::Rgb& c = wanted[k];
        int v = convert::nearest_colour(shown, c.r, c.g, c.b);
        const platform::Rgb& got = shown[v];
        if (got.r != c.r || got.g != c.g || got.b != c.b) plan.approximated.push_back(k);
        plan.values[k] = static_cast<uint8_t>(v);
        if (registers[k] != v) plan.keys += "<Alt-D>" + hex_digit(k) + hex_digit(v);
    }
    return plan;
}

}  // namespace host::studio
