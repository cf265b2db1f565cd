// Runs another program of the machine through the shell, as the tests that
// hand the converter's outputs to other tools do.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

// The command's exit status as pclose gives it (0 when it succeeded), and
// its standard output and error together in `out`.
inline int run_shell(const std::string& command, std::string& out) {
    out.clear();
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    return ::pclose(p);
}

}  // namespace testing_support
