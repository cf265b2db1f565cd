// What each colour number looks like in a PNG: 16 RGB colours in colour-number
// order, from the machine's default, a palette file or a register dump.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/formats.h"
#include "host/convert/source_style.h"
#include "platform/display.h"

namespace host::convert {

// The most of a palette file that is read, far more than any of them takes.
constexpr std::size_t kMostPaletteBytes = std::size_t{1} << 20;
// The largest PNG read as a palette: a strip of 16 cells of 256 x 256.
constexpr std::size_t kMostPalettePngPixels = std::size_t{16} * 256 * 256;

using Palette = platform::Colours;

// The colours of the machine's palette registers as they stand after a boot.
Palette machine_palette();

// The palette format a file's name says: Gpl, JascPal, HexPal, Png (a
// picture of 16 colour cells), or Unknown (the register dump) for any other.
Format palette_format_of_path(std::string_view path);

// Parses a palette file of the given format (Gpl, JascPal, HexPal; Png for a
// strip or grid of 16 equal cells of one colour each, in reading order; or
// Unknown for the 16-byte register dump). False with the reason, naming the
// line, or the number of colours when there are not 16.
bool parse_palette(Format f, const std::vector<uint8_t>& bytes, Palette& out, std::string& why);

// The palette in the format: a palette file, a C or assembler table named
// after `name`, or for Unknown the register dump, possible only when every
// colour is one the registers can show. False with the reason.
bool format_palette(Format f, const Palette& p, std::string_view name, std::vector<uint8_t>& out, std::string& why,
                    const SourceStyle& style = {});

}  // namespace host::convert
