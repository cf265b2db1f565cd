// The words of one drop or upload.
#include "host/studio/drop_report.h"

#include <algorithm>

namespace host::studio {

// Gathers what is said of each file of a drop and joins it with spaces on request. A place taken
// by awaiting() keeps its position in the list, so words that come later still stand in the drop's
// order. The text leaves out places still open, so it can be asked for before all have been
// filled.
void DropReport::painting(std::string said) {
    if (!said.empty()) painting_.push_back(std::move(said));
}

void DropReport::disk(std::string said, bool uploaded) { disk_.push_back({std::move(said), uploaded, false}); }

void DropReport::awaiting() {
    disk_.push_back({{}, false, true});
    ++awaited_;
}

void DropReport::came(std::string said, bool uploaded) {
    auto next = std::find_if(disk_.begin(), disk_.end(), [](const DiskFile& f) { return f.awaited; });
    // With nothing awaited the words are added at the end and the count stays as it is, so it
    // can't go below zero.
    if (next == disk_.end()) return disk(std::move(said), uploaded);
    *next = {std::move(said), uploaded, false};
    --awaited_;
}

std::string DropReport::text() const {
    std::vector<std::string> said = painting_;
    const std::size_t uploads =
        std::count_if(disk_.begin(), disk_.end(), [](const DiskFile& f) { return f.uploaded && !f.awaited; });
    // Three uploads are named one by one; a fourth turns them all into "Uploaded 4 files.", while
    // refused files keep their own words.
    const bool counted = uploads > kNamedUploads;
    if (counted) said.push_back("Uploaded " + std::to_string(uploads) + " files.");
    for (const DiskFile& f : disk_)
        if (!f.awaited && !f.said.empty() && !(counted && f.uploaded)) said.push_back(f.said);
    std::string text;
    for (const std::string& s : said) text += (text.empty() ? "" : " ") + s;
    return text;
}

}  // namespace host::studio
