// The shelf: every picture file in the disk folder, sorted by name, each with
// what it shows. Listing it again reads only the files that changed.
#pragma once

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
};

class Shelf {
public:
    // Lists `folder` anew. False when nothing changed since the last listing.
    bool refresh(const std::filesystem::path& folder);

    const std::vector<ShelfItem>& items() const { return items_; }
    // The item of exactly this name (a name differing in case is another
    // file); nullptr when there is none.
    const ShelfItem* find(std::string_view name) const;

private:
    std::vector<ShelfItem> items_;
};

}  // namespace host::studio
