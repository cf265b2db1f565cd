// A key script in a file, checked whole before anything runs (a long one in
// parts at once, file_check.h). A script of keys alone, up to kKeptKeys of
// them, is kept from that reading and runs from memory, as keys typed
// straight into the machine. Any other is read twice so that its length
// costs no memory: once to check it, keeping nothing, then piece by piece as
// the program reads its keys. A file that cannot be read twice (a pipe) is
// copied aside on the first reading.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/desk/desk.h"
#include "host/desktop/file_check.h"
#include "host/script/script_reader.h"

namespace host {

// The most keys kept from the first reading: 6 MB, a script of a few
// megabytes; a longer one is read twice, in a piece's memory.
constexpr std::size_t kKeptKeys = 2'000'000;

class KeyFile : public desk::InputSource {
public:
    // Keeps up to `most_kept` keys of a file of keys alone, and checks a
    // file in `parts` parts at once (0: as many as its length is worth on
    // this machine); a test may ask for fewer keys or more parts.
    explicit KeyFile(std::size_t most_kept = kKeptKeys, std::size_t parts = 0) : most_kept_(most_kept), parts_(parts) {}
    ~KeyFile() override;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    // Opens and checks the file. False with one line: the file and why it
    // cannot be read, or the position of its first fault.
    bool open(const std::string& path, std::string& error);

    bool names_undo() const { return names_undo_; }

    // Whether the file held keys alone, all kept: the file is not read
    // again, and a run without the desk may take them whole instead of
    // through more().
    bool keys_alone() const { return keys_alone_; }
    // In runs, one after another.
    std::vector<std::vector<platform::keyboard::Key>> take_keys() { return std::move(keys_); }

    // The second reading, a piece at a time, or the kept keys (desk::InputSource).
    void more(desk::Desk& desk, bool wait) override;

    // Set when the second reading failed (the file changed or vanished
    // meanwhile); the run then ended as if the keys had run out.
    const std::string& late_error() const { return late_error_; }

private:
    static constexpr std::size_t kPiece = 64 * 1024;

    bool fail(const std::string& why, std::string& error) const;
    // What open() does with the check's findings.
    bool checked(FileCheck& check, std::string& error);

    std::size_t most_kept_;
    std::size_t parts_;
    std::string path_;
    int fd_ = -1;
    bool names_undo_ = false;
    bool keys_alone_ = false;
    std::vector<std::vector<platform::keyboard::Key>> keys_;
    std::size_t next_run_ = 0, next_key_ = 0;  // the next kept key to give the desk
    ScriptReader reader_;
    bool ended_ = false;
    std::string late_error_;
};

}  // namespace host
