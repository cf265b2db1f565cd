// Writing an output so that it is whole or absent, as the editor saves a
// file (one procedure for both): a temporary file beside it, renamed into
// place once every byte is written; a file replaced keeps its permission
// bits and owner; through a symbolic link, the file it points to is replaced.
// Reading an input only when it is a plain file, and never more of it than
// its format can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/output/shown.h"

namespace host::convert {

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);

// Outputs that belong together: none is put in place unless every one of
// them could be written. On failure `failed` is the path to blame.
struct Output {
    std::string path;
    const std::vector<uint8_t>* bytes;
};
bool write_together(const std::vector<Output>& outputs, std::string& failed, std::string& why);

// The files a run reads, known by device and inode, so that no output can
// replace one of them, under whatever name it is given.
class InputFiles {
public:
    void add(const std::string& path);
    bool contains(const std::string& path) const;

private:
    std::set<std::pair<uint64_t, uint64_t>> ids_;
};

// A path as a disk that folds case may take it: made whole, without "." and
// "..", in lower case. Two outputs with one key would be one file.
std::string clash_key(const std::string& path);

// Whether two paths name one existing file.
bool same_file(const std::string& a, const std::string& b);

// At most `most` + 1 bytes of the file: one more than the caller wants tells
// it the file is longer. A FIFO, a device or a folder is refused unopened.
bool read_whole(const std::string& path, std::size_t most, std::vector<uint8_t>& bytes, std::string& why);

}  // namespace host::convert
