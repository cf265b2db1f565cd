// A whole program run, timed from its start to its exit, for the benchmarks
// that measure what a user waits for.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Seconds from the start of the program to its exit; its exit status in `status`.
inline double run_process(const std::vector<std::string>& argv, int* status = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
    int raw = 0;
    waitpid(pid, &raw, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(raw)) std::abort();
    if (status != nullptr) *status = WEXITSTATUS(raw);
    return seconds;
}

// Processor time of all the process's threads so far, in nanoseconds: the
// scheduler's own count, finer than the clock ticks of /proc/PID/stat.
inline double cpu_ns(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double on_cpu = 0;
        if (in >> on_cpu) total += on_cpu;
    }
    return total;
}

}  // namespace bench
