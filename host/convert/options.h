// The command line of `mosaiko convert`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/convert/png_io.h"

namespace host::convert {

constexpr int kMostScale = 64;
constexpr int kMostGap = 1024;
constexpr int kMostExtrude = 64;
constexpr int kMostFps = 100;  // a GIF counts time in hundredths of a second

// Collection: all inputs into the files that hold them together (a sheet
// with its map and tileset, an animated GIF, one header).
// Link: the inputs' link printed, nothing written.
enum class Mode { PaletteOnly, OneFile, Batch, Collection, Slice, Link };

// The order a tag's frames play in, as Aseprite names it.
enum class TagDirection { Forward, Reverse, Pingpong };

// A run of frames the sheet's map names: frames from..to, counted from 0.
struct FrameTag {
    std::string name;
    int from = 0, to = 0;
    TagDirection direction = TagDirection::Forward;
};

// A point of the 16 x 16 picture that engines place a sprite by.
struct Pivot {
    bool given = false;
    int x = 0, y = 0;
};

struct ConvertOptions {
    Mode mode = Mode::OneFile;
    bool help = false;
    std::vector<std::string> inputs;
    std::string output;      // the one output, or the sheet
    std::string to;          // extension of batch and slice outputs, without its dot
    std::string out_dir;     // where batch and slice outputs go
    std::string slice;       // the sheet to cut
    std::string data;        // the sheet's JSON map
    std::string format;      // the map's layout: hash, array or mosaiko
    std::string tileset;     // the sheet as a Tiled tileset
    std::string tilemap;     // a Tiled map of the sheet's tiles, placed as on the sheet
    std::string godot;       // the sheet's tags as a Godot SpriteFrames resource
    std::string gif;         // the inputs as frames of an animated GIF
    std::string header;      // all inputs in one C header
    std::string asm_bundle;  // all inputs in one assembler file
    std::string from;        // the inputs' format, whatever their extension
    std::string link;        // the address the inputs' link is made on
    std::vector<FrameTag> tags;
    Pivot pivot;
    std::string palette;      // the colours of PNG pixels
    std::string palette_out;  // the palette in use, written out
    int columns = 0;          // 0: up to sixteen
    int gap = 0;
    int extrude = 0;  // edge pixels repeated into the gap round each cell
    int scale = 1;
    int transparent = kNoTransparent;
    int fps = 0;   // 0: each frame lasts kDefaultFrameMs
    int loop = 0;  // how many times the GIF plays, 0 for ever
    bool nearest = false;
    bool by_index = false;
    bool packed = false;
    bool skip_empty = false;
    bool keep_going = false;  // a sheet or slice is made though an input or cell failed
    bool watch = false;

    // Every assembler output's syntax, whatever its extension: nasm, gas or ca65.
    std::string asm_syntax;
    // A file that lists more inputs, each with its own time if it has one.
    std::string frames;
    // Each input's time in milliseconds by its place; 0, or none: the --fps time.
    std::vector<int> durations;
};

constexpr int kDefaultFrameMs = 100;
constexpr int kMostFrameMs = 60000;  // --duration: a minute
// How long a frame lasts in milliseconds, by --fps.
int frame_ms(const ConvertOptions& o);

// A number as options write it: up to six decimal digits, nothing else.
bool parse_option_number(std::string_view text, int& out);

// Parses the arguments after "convert"; false with a one-line reason.
bool parse_convert_options(const std::vector<std::string>& args, ConvertOptions& o, std::string& error);

std::string convert_usage();

}  // namespace host::convert
