// Listing the disk folder for the shelf.
#include "host/studio/shelf.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "host/studio/sprite_palette.h"

namespace host::studio {

namespace fs = std::filesystem;

namespace {

bool same_reading(const Reading& a, const Reading& b) {
    return a.readable == b.readable && a.why == b.why && a.sprite.pixels == b.sprite.pixels &&
           a.approximated == b.approximated;
}

}  // namespace

bool Shelf::refresh(const fs::path& folder, std::chrono::nanoseconds budget) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point started = Clock::now();
    // Taken before any file is looked at: a file written after it has a time
    // no earlier than the one it had then.
    const fs::file_time_type listed_at = fs::file_time_type::clock::now();
    auto settled = [&](const ShelfItem& item) { return listed_at - item.modified >= kFileTimeGrain; };
    bool read_one = false;
    std::vector<ShelfItem> listed;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!is_picture_name(name)) continue;
        // One look at the file gives its kind, size and time.
        fs::directory_entry entry = *it;
        std::error_code kind;
        entry.refresh(kind);
        if (kind || !entry.is_regular_file(kind)) continue;
        ShelfItem item;
        item.name = name;
        item.format = convert::format_of_path(name);
        item.size = entry.file_size(kind);
        item.modified = entry.last_write_time(kind);
        item.untypable = untypable_reason(name);
        listed.push_back(std::move(item));
    }
    std::sort(listed.begin(), listed.end(),
              [](const ShelfItem& a, const ShelfItem& b) { return name_less(a.name, b.name); });
    bool changed = listed.size() != items_.size();
    std::unordered_map<std::string_view, const ShelfItem*> before;
    for (const ShelfItem& old : items_) before.emplace(old.name, &old);
    for (ShelfItem& item : listed) {
        auto found = before.find(item.name);
        const ShelfItem* old = found != before.end() ? found->second : nullptr;
        if (old != nullptr && !old->unread && old->size == item.size && old->modified == item.modified) {
            item.version = old->version;
            item.settled = old->settled;
            item.reading = old->reading;
            if (item.settled) continue;
            // Its time cannot tell a rewrite since: what it shows can. Read
            // while the budget lasts (always without one), never in place of
            // a file new or changed, which each listing reads at least one of.
            if (Clock::now() - started >= budget) continue;
            Reading again = read_picture_file(folder / item.name, colours_);
            item.settled = settled(item);
            if (same_reading(again, old->reading)) continue;
            item.reading = std::move(again);
            item.version = ++versions_;
            changed = true;
            continue;
        }
        changed = true;
        item.version = ++versions_;
        if (read_one && Clock::now() - started >= budget) {
            item.unread = true;
            item.reading = Reading{};
            item.reading.why = "not read yet";
            continue;
        }
        item.reading = read_picture_file(folder / item.name, colours_);
        item.settled = settled(item);
        read_one = true;
    }
    items_ = std::move(listed);
    return changed;
}

bool Shelf::set_colours(const convert::Palette& colours) {
    if (same_colours(colours, colours_)) return false;
    colours_ = colours;
    for (ShelfItem& item : items_)
        if (item.format == Format::Png) item.unread = true;
    return true;
}

bool Shelf::pending() const {
    return std::any_of(items_.begin(), items_.end(), [](const ShelfItem& item) { return item.unread; });
}

const ShelfItem* Shelf::find(std::string_view name) const {
    for (const ShelfItem& item : items_)
        if (item.name == name) return &item;
    return nullptr;
}

}  // namespace host::studio
