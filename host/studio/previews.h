// The previews beside the display: the picture tiled, a sequence of the
// shelf's pictures as an animation, and the frames either side of the one
// being edited for the onion skin.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/convert/picture.h"
#include "host/studio/shelf.h"

namespace host::studio {

using convert::Picture;

constexpr int kTiles = 3;  // the tiled preview's picture is repeated 3 x 3

// The picture repeated `tiles` x `tiles` times, as a tile of a floor would be.
Picture tiled(const Sprite& picture, int tiles = kTiles);

// The frame of `frames` shown `seconds` after the animation started at
// `fps` frames a second, looping: frame k from k / fps on.
int frame_at(double seconds, double fps, int frames);

// The run of shelf files `name` belongs to: the same stem before a number
// and the same extension (WALK1.GRA ... WALK4.GRA), by number. Just the name
// itself when it has no number; empty when it is not on the shelf.
std::vector<std::string> sequence_of(const Shelf& shelf, std::string_view name);

// What a sequence starting at `name` is called: its stem without the number
// (WALK1.GRA gives WALK), or the whole stem when that would leave nothing
// (1.GRA gives 1). A file of a folder of the disk (sub\WALK1.GRA) gives its
// file's own.
std::string sequence_stem(std::string_view name);

// Every run of at least two numbered files on the shelf, each as
// sequence_of gives it, in the order of their first files.
std::vector<std::vector<std::string>> numbered_runs(const Shelf& shelf);

// The sequence's pictures, `current_name`'s frame showing `live` instead of
// its file (the picture being edited); unreadable files are left out.
std::vector<Sprite> frames_of(const Shelf& shelf, const std::vector<std::string>& sequence,
                              std::string_view current_name, const Sprite& live);

// The frames before and after `current_name` in the sequence, wrapping round
// as the animation does; none when it is not in one of at least two frames.
struct Onion {
    bool shown = false;
    Sprite before{}, after{};
};
Onion onion_of(const Shelf& shelf, const std::vector<std::string>& sequence, std::string_view current_name);

// Where the onion skin goes over grid cell (i, j) of the 320 x 200 display,
// inside its grid lines: the frame before from `left` to `mid`, the frame
// after from `mid` to `right` (ends excluded), each a third opaque.
struct OnionCell {
    int left, mid, right, top, bottom;
};
OnionCell onion_cell(int i, int j);
constexpr int kOnionAlpha = 85;  // of 255

}  // namespace host::studio
