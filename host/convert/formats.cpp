// The table of extensions and what the converter does with each.
#include "host/convert/formats.h"

#include <filesystem>

#include "host/output/ascii.h"

namespace host::convert {
namespace {

struct Extension {
    const char* ext;
    Format format;
};
// Each extension keeps its dot, because the lookup adds a missing one before it compares. The
// first match wins; several extensions may share a format, as .c and .h do.
constexpr Extension kExtensions[] = {
    {".gra", Format::Gra}, {".gfx", Format::Gfx},   {".asc", Format::Asc},     {".inc", Format::Inc},
    {".png", Format::Png}, {".c", Format::C},       {".h", Format::C},         {".asm", Format::Asm},
    {".s", Format::Asm},   {".gpl", Format::Gpl},   {".pal", Format::JascPal}, {".hex", Format::HexPal},
    {".gif", Format::Gif}, {".json", Format::Json}, {".tsx", Format::Tsx},     {".tsj", Format::Tsj},
    {".tmj", Format::Tmj}, {".tres", Format::Tres},
};

// Indexed by the enum's value, so the rows must stand in the order Format declares them: Png is
// value 5 and has the sixth row. A format added to the enum needs its row at the same place.
constexpr FormatInfo kInfo[] = {
    {Format::Unknown, false, false, false}, {Format::Gra, true, true, false},     {Format::Gfx, true, true, false},
    {Format::Asc, true, true, false},       {Format::Inc, true, true, false},     {Format::Png, true, true, false},
    {Format::C, false, true, false},        {Format::Asm, false, true, false},    {Format::Gpl, false, false, true},
    {Format::JascPal, false, false, true},  {Format::HexPal, false, false, true}, {Format::Gif, false, false, false},
    {Format::Json, false, false, false},    {Format::Tsx, false, false, false},   {Format::Tsj, false, false, false},
    {Format::Tmj, false, false, false},     {Format::Tres, false, false, false},
};

}  // namespace

std::string extension_of(std::string_view path) {
    // Only the last dot counts: a.b.gra gives .gra, while a file named just .gra has no extension.
    return std::filesystem::path(std::string(path)).extension().string();
}

std::string stem_of(std::string_view path) { return std::filesystem::path(std::string(path)).stem().string(); }

Format format_of_extension(std::string_view ext) {
    // An empty extension stays empty, matches no row and comes out as Unknown.
    std::string dotted = ext.empty() || ext[0] == '.' ? std::string(ext) : "." + std::string(ext);
    for (const Extension& e : kExtensions)
        if (ascii::same_ignoring_case(dotted, e.ext)) return e.format;
    return Format::Unknown;
}

Format format_of_path(std::string_view path) {
    std::string ext = extension_of(path);
    return ext.empty() ? Format::Unknown : format_of_extension(ext);
}

// f must be a declared enumerator, since its value is the index.
const FormatInfo& info(Format f) { return kInfo[static_cast<int>(f)]; }

}  // namespace host::convert
