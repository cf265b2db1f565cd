// The file kinds the converter knows, told by the extension of a path.
#pragma once

#include <string>
#include <string_view>

namespace host::convert {

enum class Format { Unknown, Gra, Gfx, Asc, Inc, Png, C, Asm, Gpl, JascPal, HexPal, Gif, Json, Tsx, Tsj, Tmj, Tres };

struct FormatInfo {
    Format format;
    bool picture_in;   // a picture can be read from it
    bool picture_out;  // a picture can be written to it
    bool palette;      // a palette file
};

// The format of a path's extension, without regard to case (Unknown for any other).
Format format_of_path(std::string_view path);
// The format an extension names, with or without its dot.
Format format_of_extension(std::string_view ext);
const FormatInfo& info(Format f);

// The extension of a path with its dot ("" when it has none), and the file
// name without directory and extension.
std::string extension_of(std::string_view path);
std::string stem_of(std::string_view path);

}  // namespace host::convert
