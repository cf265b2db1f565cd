// The command line of `mosaiko convert`.
#pragma once

#include <string>
#include <vector>

#include "host/convert/png_io.h"

namespace host::convert {

constexpr int kMostScale = 64;
constexpr int kMostGap = 1024;

enum class Mode { PaletteOnly, OneFile, Batch, Sheet, Slice };

struct ConvertOptions {
    Mode mode = Mode::OneFile;
    bool help = false;
    std::vector<std::string> inputs;
    std::string output;       // the one output, or the sheet
    std::string to;           // extension of batch and slice outputs, without its dot
    std::string out_dir;      // where batch and slice outputs go
    std::string slice;        // the sheet to cut
    std::string data;         // the sheet's JSON map
    std::string palette;      // the colours of PNG pixels
    std::string palette_out;  // the palette in use, written out
    int columns = 0;          // 0: up to sixteen
    int gap = 0;
    int scale = 1;
    int transparent = kNoTransparent;
    bool nearest = false;
    bool by_index = false;
    bool packed = false;
    bool skip_empty = false;
    bool keep_going = false;  // a sheet or slice is made though an input or cell failed
};

// Parses the arguments after "convert"; false with a one-line reason.
bool parse_convert_options(const std::vector<std::string>& args, ConvertOptions& o, std::string& error);

std::string convert_usage();

}  // namespace host::convert
