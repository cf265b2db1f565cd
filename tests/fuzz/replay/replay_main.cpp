// Replays kept inputs of one fuzz target through its own oracle: each file
// named, and each file in each folder named, in turn. A finding aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

void replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    std::vector<fs::path> places;
    for (int a = 1; a < argc; ++a) places.push_back(fs::absolute(argv[a]));  // a target may change directory
    for (const fs::path& place : places) {
        if (!fs::exists(place)) continue;  // no regressions kept yet
        std::vector<fs::path> files;
        if (fs::is_directory(place)) {
            for (const auto& e : fs::directory_iterator(place))
                if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(place);
        }
        for (const fs::path& f : files) {
            replay(f);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}
