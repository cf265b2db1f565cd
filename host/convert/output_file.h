// Writing an output so that it is whole or absent, as the editor saves a
// file (one procedure for both): a temporary file beside it, renamed into
// place once every byte is written; a file replaced keeps its permission
// bits and owner; through a symbolic link, the file it points to is replaced.
// Reading an input only when it is a plain file, and never more of it than
// its format can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/output/shown.h"

namespace host::convert {

struct Output {
    std::string path;
    const std::vector<uint8_t>* bytes;
};

// Outputs written as one batch, paying for their safety once and not once a
// file: each group's new files are written in full beside the files they
// replace; then all of them are flushed to the disk at once, on several
// threads; then each group is renamed into place, all of it or none; then
// the folders are flushed. Killed or cut off at any point, the run leaves
// every output old or new, never empty or half-written.
class OutputBatch {
public:
    explicit OutputBatch(std::size_t groups);
    ~OutputBatch();
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;

    // Writes the new files of group `slot` beside their places. False, with
    // the path to blame and why, when one cannot be written; nothing of the
    // group is then left. Different slots may be staged on different threads.
    bool stage(std::size_t slot, const std::vector<Output>& group, std::string& failed, std::string& why);

    // Every group staged, put in place. A group that cannot be put in place
    // whole is left as it was, and named to `failure` with the path to blame.
    struct Failure {
        std::size_t slot;
        std::string path;
        std::string why;
    };
    std::vector<Failure> commit();

private:
    struct Staged {
        std::string temp;  // empty: written in place, in place already
        std::string target;
        bool replacing;
        bool exchanged = false;  // the old file then waits under `temp`
    };
    bool put_in_place(std::vector<Staged>& group, std::string& failed, std::string& why);
    std::vector<std::vector<Staged>> groups_;
};

// One output, or outputs that belong together, written and put in place at
// once: all or none. On failure `failed` is the path to blame.
bool write_together(const std::vector<Output>& outputs, std::string& failed, std::string& why);
bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);

// A seam for tests: called at each point of a commit, where a test kills
// the process to see what a power cut there would leave.
enum class CommitPoint { BeforeFlush, BeforeRenames };
void set_commit_hook(void (*hook)(CommitPoint));

// The threads a batch's work is spread over, and the loop that does it:
// `work` is called once for each index below `n`, from any thread.
unsigned worker_threads(std::size_t n);
void for_each_index(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& work);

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
