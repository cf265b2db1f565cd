// Tiles, animation frames and onion skins.
#include "host/studio/previews.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "editor/screen/grid.h"

namespace host::studio {
namespace {

// A name's stem without its trailing number, the number, and its extension.
struct Numbered {
    std::string stem;
    long number = -1;  // -1: no number
    std::string ext;
};

Numbered numbered(std::string_view name) {
    Numbered n;
    // "WALK12.GRA" splits into "WALK", 12 and ".GRA". Without a dot, the extension is empty and
    // substr(0, npos) takes the whole name.
    std::string s(name);
    std::size_t dot = s.rfind('.');
    n.ext = dot == std::string::npos ? "" : s.substr(dot);
    std::string base = s.substr(0, dot);
    std::size_t digits = base.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
    n.stem = base.substr(0, digits);
    // At most eight digits are converted, which fits even a 32-bit long, so stol cannot overflow.
    // A longer run of digits leaves number at -1, and the file counts as unnumbered.
    if (digits < base.size() && base.size() - digits < 9) n.number = std::stol(base.substr(digits));
    return n;
}

// A numbered file of the shelf, for sorting into runs.
struct Member {
    std::string key;  // the stem, a NUL, the extension
    long number;
    std::size_t index;  // on the shelf
};

// Every sort of members takes this one comparator type, so that the sort is
// compiled once (each copy of it is a few kilobytes of the page's program).
struct MemberOrder {
    bool by_key;  // else by number, then shelf order
    bool operator()(const Member& a, const Member& b) const {
        if (by_key) return name_less(a.key, b.key);
        return a.number != b.number ? a.number < b.number : a.index < b.index;
    }
};

}  // namespace

Picture tiled(const Sprite& picture, int tiles) {
    Picture p(convert::kSpriteSide * tiles, convert::kSpriteSide * tiles);
    // The remainder wraps each coordinate into the sprite: with a side of 16, column 17 shows
    // column 1 again.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.at(x, y) = picture.at(x % convert::kSpriteSide, y % convert::kSpriteSide);
    return p;
}

int frame_at(double seconds, double fps, int frames) {
    if (frames <= 0 || fps <= 0 || seconds < 0) return 0;
    // A little slack, so that a time of exactly k / fps shows frame k.
    auto k = static_cast<long long>(std::floor(seconds * fps + 1e-9));
    // The remainder is taken in long long, before narrowing. At 4 frames a second, 1.5 seconds
    // gives k = 6, which is frame 2 of 4.
    return static_cast<int>(k % frames);
}

std::string sequence_stem(std::string_view name) {
    std::size_t folder = name.find_last_of("\\/");
    if (folder != std::string_view::npos) name.remove_prefix(folder + 1);
    Numbered n = numbered(name);
    if (!n.stem.empty()) return n.stem;
    return std::string(name.substr(0, name.rfind('.')));
}

std::vector<std::string> sequence_of(const Shelf& shelf, std::string_view name) {
    const ShelfItem* self = shelf.find(name);
    if (self == nullptr) return {};
    Numbered me = numbered(self->name);
    if (me.number < 0) return {self->name};
    const auto& items = shelf.items();
    std::vector<Member> run;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Numbered n = numbered(items[i].name);
        if (n.number >= 0 && same_name(n.stem, me.stem) && same_name(n.ext, me.ext)) run.push_back({"", n.number, i});
    }
    // By number, files of one number in their shelf order.
    std::sort(run.begin(), run.end(), MemberOrder{false});
    std::vector<std::string> out;
    for (const Member& m : run) out.push_back(items[m.index].name);
    return out;
}

std::vector<std::vector<std::string>> numbered_runs(const Shelf& shelf) {
    // Each numbered file once, under its stem and extension: sorted by those,
    // the files of one run lie together (a disk of a thousand frames is one
    // sort, not a search of the shelf for every file).
    const auto& items = shelf.items();
    std::vector<Member> members;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Numbered n = numbered(items[i].name);
        if (n.number >= 0) members.push_back({n.stem + '\0' + n.ext, n.number, i});
    }
    std::sort(members.begin(), members.end(), MemberOrder{true});
    // Each run by number, files of one number in their shelf order, and
    // the runs in the shelf order of their first files: each is kept under
    // the shelf place of its first file, so that they come out in that order
    // without a sort of their own.
    std::vector<std::vector<std::string>> run_at(items.size());
    for (std::size_t from = 0, to = 0; from < members.size(); from = to) {
        while (to < members.size() && same_name(members[to].key, members[from].key)) ++to;
        if (to - from < 2) continue;
        std::sort(members.begin() + from, members.begin() + to, MemberOrder{false});
        std::vector<std::string> run;
        for (std::size_t k = from; k < to; ++k) run.push_back(items[members[k].index].name);
        run_at[members[from].index] = std::move(run);
    }
    std::vector<std::vector<std::string>> out;
    for (auto& run : run_at)
        if (!run.empty()) out.push_back(std::move(run));
    return out;
}

std::vector<Sprite> frames_of(const Shelf& shelf, const std::vector<std::string>& sequence,
                              std::string_view current_name, const Sprite& live) {
    std::vector<Sprite> frames;
    for (const std::string& name : sequence) {
        if (name == current_name) {
            frames.push_back(live);
            continue;
        }
        const ShelfItem* item = shelf.find(name);
        if (item != nullptr && item->reading.readable) frames.push_back(item->reading.sprite);
    }
    return frames;
}

Onion onion_of(const Shelf& shelf, const std::vector<std::string>& sequence, std::string_view current_name) {
    Onion onion;
    int n = static_cast<int>(sequence.size());
    if (n < 2) return onion;
    for (int k = 0; k < n; ++k) {
        if (sequence[k] != current_name) continue;
        const ShelfItem* before = shelf.find(sequence[(k + n - 1) % n]);
        const ShelfItem* after = shelf.find(sequence[(k + 1) % n]);
        if (before == nullptr || after == nullptr) return onion;
        onion.before = before->reading.sprite;
        onion.after = after->reading.sprite;
        onion.shown = true;
    }
    return onion;
}

// The cell's inside less its first column and row, where the cursor's box
// runs, split at the cell's middle.
OnionCell onion_cell(int i, int j) {
    const auto n = [](int k) { return static_cast<int16_t>(k); };
    return {editor::cell_first(n(i)) + 1, editor::grid_line(n(i)) + editor::kCellSize / 2, editor::cell_last(n(i)),
            editor::cell_first(n(j)) + 1, editor::cell_last(n(j))};
}

}  // namespace host::studio
