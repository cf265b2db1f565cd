// A fresh folder that is the current directory while a benchmark runs, so
// the files its runs write land there and go with it.
#pragma once

#include <stdlib.h>

#include <filesystem>

class BenchDir {
public:
    BenchDir() {
        char tmpl[] = "/tmp/mosaiko-bench-XXXXXX";
        path_ = mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~BenchDir() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

private:
    std::filesystem::path path_, old_;
};
