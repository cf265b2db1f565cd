// The check of a whole keys file, its one reading before anything runs. A
// long file is checked in parts at once, one processor each: every part
// starts just after a '>', where no key name can be open (a '>' ends the
// name it closes, or is a key of its own outside one), so each part reads as
// it would in one pass, and the first fault in the file is the first found
// in the first part that has one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/script/keyscript.h"
#include "host/script/script_reader.h"

namespace host {

// Files shorter than this are checked in one part: a part costs a thread.
constexpr std::size_t kCheckInPartsFrom = 1024 * 1024;

// What the check found.
struct FileCheck {
    int read_error = 0;    // errno of a read that failed; 0 when the file was read
    bool good = false;     // read whole and without a fault
    KeyScriptError fault;  // the first fault, when read whole but not good
    bool names_undo = false;
    // Its keys in runs, one after another, when it holds keys alone and no
    // more than the most kept.
    bool keys_alone = false;
    std::vector<std::vector<platform::keyboard::Key>> keys;
};

// Checks the regular file `fd`, of `size` bytes when it was looked at, in up
// to `parts` parts, reading with pread (the file's offset is left as it
// was). The last part reads on to the file's end, wherever that is.
FileCheck check_file(int fd, std::size_t size, std::size_t parts, std::size_t most_kept);

// How many parts to check a file of `size` bytes in on this machine.
std::size_t check_parts_for(std::size_t size);

}  // namespace host
