// A folder made fresh and taken away with everything in it.
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

TempDir::TempDir() {
    char tmpl[] = "/tmp/mosaiko-test-XXXXXX";
    // mkdtemp fills in the X's and creates the folder under that unique name.
    path_ = mkdtemp(tmpl);
    // Has to be read before the change of directory below. The current directory belongs to the
    // whole process, so nested objects must end in the reverse order of their making.
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // Leaves the folder before removing it, so the process does not stay in a directory that is
    // gone.
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    // A test may have taken away rights to the folder, which would keep remove_all from emptying
    // it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> TempDir::read(const std::string& name) const {
    // A missing file reads as no bytes, the same as an empty one; exists tells them apart.
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

}  // namespace testing_support
