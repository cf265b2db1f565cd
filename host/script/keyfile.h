// A key script in a file, read twice so that its length costs no memory:
// once to check it whole, keeping nothing, then piece by piece as the
// program reads its keys. A file that cannot be read twice (a pipe) is
// copied aside on the first reading.
#pragma once

#include <cstddef>
#include <string>

#include "host/desk/desk.h"
#include "host/script/script_reader.h"

namespace host {

class KeyFile : public desk::InputSource {
public:
    KeyFile() = default;
    ~KeyFile() override;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    // Opens and checks the file. False with one line: the file and why it
    // cannot be read, or the position of its first fault.
    bool open(const std::string& path, std::string& error);

    bool names_undo() const { return names_undo_; }

    // The second reading, a piece at a time (desk::InputSource).
    void more(desk::Desk& desk, bool wait) override;

    // Set when the second reading failed (the file changed or vanished
    // meanwhile); the run then ended as if the keys had run out.
    const std::string& late_error() const { return late_error_; }

private:
    static constexpr std::size_t kPiece = 64 * 1024;

    bool fail(const std::string& why, std::string& error) const;

    std::string path_;
    int fd_ = -1;
    bool names_undo_ = false;
    ScriptReader reader_;
    bool ended_ = false;
    std::string late_error_;
};

}  // namespace host
