// Writing an output so that it is whole or absent: a temporary file beside it,
// renamed into place once every byte is written. A file replaced keeps its
// permission bits; through a symbolic link, the file it points to is replaced.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace host::convert {

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);

// The files a run reads, known by device and inode, so that no output can
// replace one of them, under whatever name it is given.
class InputFiles {
public:
    void add(const std::string& path);
    bool contains(const std::string& path) const;

private:
    std::set<std::pair<uint64_t, uint64_t>> ids_;
};

bool read_whole(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

}  // namespace host::convert
