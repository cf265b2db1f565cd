// The machine's DOS file layer: the runtime's file procedures as the program
// uses them with I/O checks off, over the host's files. The one disk is the process's
// current directory. Errors never stop the program; they are kept as an I/O
// result number that IORESULT hands over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos/ioresult.h"

namespace platform::dos {

constexpr int kMaxOpenFiles = 15;           // the table of open files, like FILES=15
constexpr std::size_t kMaxNameChars = 255;  // ASSIGN keeps this much of a name

enum class OpenMode : uint8_t {
    closed,
    output,  // REWRITE, REWRITE_TEXT: write only
    inout,   // RESET: read and write (DOS FileMode 2)
};

// A file variable. Plain data, so the program can keep one as a local or a
// static; what an open file holds on the host lives in the table of open
// files, which `handle` and `ticket` point into.
struct File {
    char name[kMaxNameChars + 1] = {};
    bool assigned = false;
    OpenMode mode = OpenMode::closed;
    bool text = false;
    uint16_t recsize = 128;
    int16_t handle = -1;
    uint32_t ticket = 0;  // which opening of the handle's slot this variable holds
};

void ASSIGN(File& f, const char* name);
void RESET(File& f, uint16_t recsize);  // recsize 0 means the default, 128
// The old file is replaced only at a clean CLOSE, and only when this process
// may write to it; when no temporary file can be made beside it, the save
// goes into the old file itself and is undone if it fails.
void REWRITE(File& f, uint16_t recsize);
void REWRITE_TEXT(File& f);
void WRITE_TEXT(File& f, const char* text, std::size_t len);
// count and result are in records; a short result at the end of the file or
// on a full disk is not an error.
void BLOCKREAD(File& f, void* buf, uint16_t count, uint16_t& result);
void BLOCKWRITE(File& f, const void* buf, uint16_t count, uint16_t& result);
void READ_RECORD(File& f, void* rec);         // short: 100
void WRITE_RECORD(File& f, const void* rec);  // short: 101
void CLOSE(File& f);                          // 101 when a write into a REWRITE'd file had failed (the old file stays)

// The pending I/O result, which is then reset to 0. A result stays pending
// until read: a later error does not replace it, a later success does not clear it.
int16_t IORESULT();
// The result IORESULT would hand over, left in place; the host's save states take it.
int16_t& pending_ioresult();

// The end of a run: closes every open file; writes never closed are thrown
// away, and the old files stay as they were.
void close_all_files();

// A seam for tests: makes the host's creates, opens, writes or closes fail.
struct Faults {
    int open_error = 0;       // errno for RESET's open of an existing file
    int overwrite_error = 0;  // errno for REWRITE's open of the old file for writing
    int create_error = 0;     // errno for REWRITE's create of its temporary file
    long write_limit = -1;    // bytes accepted before writes come out short (ENOSPC); -1: no limit
    int close_error = 0;      // errno for CLOSE's flush or close
};
void set_faults(const Faults& faults);  // also restarts the count of bytes written
void clear_faults();

}  // namespace platform::dos
