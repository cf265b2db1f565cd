// The editor's four formats, read and written by the program's own steps on
// an emulated machine of the converter's: a file read means what the editor
// shows after loading it into a blank picture, and a file written holds the
// bytes the editor saves for that picture in a fresh run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/formats.h"
#include "host/convert/picture.h"

namespace host::convert {

// The most bytes of a file in format f (Gra, Gfx, Asc or Inc) the editor
// looks at: the first 140 of a .GRA, 512 of a .ASC, the longest include
// file it writes (the name at most a file name long).
std::size_t editor_file_bytes(Format f);

class EditorMachine {
public:
    // Boots the machine; while the object lives the converter owns it.
    EditorMachine();

    // f is Gra, Gfx, Asc or Inc. False with the reason when the editor would
    // not load the bytes.
    bool read(Format f, const std::vector<uint8_t>& bytes, Sprite& out, std::string& why);

    // f is Gra, Gfx, Asc or Inc; name is the constant's name of an include file.
    std::vector<uint8_t> write(Format f, const Sprite& sprite, std::string_view name);

private:
    void fresh();
    void show(const Sprite& sprite);
    Sprite shown();
};

}  // namespace host::convert
