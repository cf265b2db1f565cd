// Temporary folders for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory that is the current directory for the life of the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::vector<uint8_t> read(const std::string& name) const;
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
    std::string old_cwd_;
};

}  // namespace testing_support
