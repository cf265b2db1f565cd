// Fuzz target: any text as a keys file checked in parts at once
// (host::check_file). Whatever the number of parts and wherever they start,
// the check must find what one reading of the whole text finds: the same
// verdict, the same first fault, the same keys in the same order.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/desktop/file_check.h"
#include "host/script/script_reader.h"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "keys-file parts oracle: %s\n", what);
    std::abort();
}

// Few enough kept keys that some texts hold more.
constexpr std::size_t kMostKept = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::ScriptReader whole;
    host::KeptKeys kept(kMostKept);
    const bool good = whole.check(text, kept) && whole.finish();

    const int fd = ::memfd_create("keys", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) finding("the text could not be written to memory");
    for (std::size_t parts : {2, 3, 5}) {
        const host::FileCheck check = host::check_file(fd, size, parts, kMostKept);
        if (check.read_error != 0) finding("a read failed");
        if (check.good != good) finding("parts and the whole text disagree");
        if (!good) {
            if (check.fault.position != whole.error().position || check.fault.message != whole.error().message)
                finding("parts find another first fault");
            continue;
        }
        if (check.names_undo != whole.names_undo()) finding("parts disagree on undo");
        if (check.keys_alone != kept.whole) finding("parts disagree on keys alone");
        if (!check.keys_alone) continue;
        std::size_t at = 0;
        for (const auto& run : check.keys)
            for (const platform::keyboard::Key& key : run) {
                if (at >= kept.keys.size()) finding("parts keep more keys");
                const platform::keyboard::Key& want = kept.keys[at++];
                if (key.ch != want.ch || key.scan != want.scan || key.brk != want.brk)
                    finding("parts keep another key");
            }
        if (at != kept.keys.size()) finding("parts keep fewer keys");
    }
    ::close(fd);
    return 0;
}
