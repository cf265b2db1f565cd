// What is said of one drop on the window or one upload to the page, by one
// rule for both faces: first what became of the PNGs (painted in, or why
// not), then what became of each file brought onto the disk, in the drop's
// order. Up to kNamedUploads files put on the disk are each named; more are
// counted in one sentence ("Uploaded 12 files."), so the title and the
// status line stay short, and only the files not put there are named.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host::studio {

constexpr std::size_t kNamedUploads = 3;

class DropReport {
public:
    // What became of a PNG of the drop: painted in, or why not.
    void painting(std::string said);
    // A file brought onto the disk (`uploaded`), or not, with what is said of it.
    void disk(std::string said, bool uploaded);
    // A file handed on to be put on the disk later, in the drop's order:
    // its words come with came(), which fills the earliest still awaited.
    void awaiting();
    void came(std::string said, bool uploaded);
    std::size_t awaited() const { return awaited_; }

    // The drop's words; empty when nothing was said of any file.
    std::string text() const;

private:
    struct DiskFile {
        std::string said;
        bool uploaded = false;
        bool awaited = false;
    };
    std::vector<std::string> painting_;
    std::vector<DiskFile> disk_;
    std::size_t awaited_ = 0;
};

}  // namespace host::studio
