// The shelf: every picture file in the disk folder, sorted by name, each with
// what it shows. Listing it again reads only the files that changed (by
// their size and time, and, for a file whose time is too recent to tell a
// rewrite within the same second, by what they show); a
// listing given a time budget leaves the files it had no time for to the
// next, so that a folder of many pictures never holds up a frame for long.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/studio/picture_files.h"

namespace host::studio {

struct ShelfItem {
    std::string name;  // as the host spells it
    Format format = Format::Unknown;
    Reading reading;
    std::string untypable;  // why the program cannot be given the name, or empty
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool unread = false;  // listed, but its reading is left to a later listing
    // Its time was far enough behind the listing's that any later write
    // shows as another time; until then a listing reads the file again
    // (one with a budget only while the budget lasts).
    bool settled = false;
    // A number of the shelf's that changes whenever the item's reading does
    // (a page keeps an item's thumbnail by it).
    unsigned version = 0;
};

// How coarse a file's time may be (whole seconds on the page's file system,
// two on FAT): a file written less than this before a listing may be
// written again with the same time and size, and so is read again.
constexpr std::chrono::seconds kFileTimeGrain{2};

// What a window gives the shelf's reading in one frame.
constexpr std::chrono::milliseconds kShelfFrameBudget{20};

class Shelf {
public:
    // Lists `folder` anew. False when nothing changed since the last listing.
    // With a budget, the files new or changed are read until it is spent (at
    // least one a listing), the rest marked unread for the next listing.
    bool refresh(const std::filesystem::path& folder,
                 std::chrono::nanoseconds budget = std::chrono::nanoseconds::max());
    // Whether some item is unread: the listing is to be done again.
    bool pending() const;
    // The colours a PNG's colours are matched against (the studio's
    // file_colours). When they change, the PNGs are read again by the next
    // listings, as files that changed are; false when they are the same.
    bool set_colours(const convert::Palette& colours);
    const convert::Palette& colours() const { return colours_; }

    const std::vector<ShelfItem>& items() const { return items_; }
    // The item of exactly this name (a name differing in case is another
    // file); nullptr when there is none.
    const ShelfItem* find(std::string_view name) const;

private:
    std::vector<ShelfItem> items_;
    convert::Palette colours_ = convert::machine_palette();
    unsigned versions_ = 0;  // the last item version given
};

}  // namespace host::studio
