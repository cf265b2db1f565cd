// Capturing the session's picture as the program's save would, and reading
// one back.
#include "host/desktop/session_picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/pictures.h"
#include "host/convert/editor_files.h"
#include "host/convert/output_file.h"
#include "host/convert/picture.h"
#include "platform/display.h"

namespace host {

// The save captures the preview into its block and writes the block whole;
// the block is put back at once, so the program sees nothing of it.
bool capture_session_picture(SessionPicture& out) {
    const platform::DisplayState& display = platform::display();
    if (display.mode != platform::VideoMode::Graphics320x200) return false;
    static uint8_t held[kGraBytes];  // the block the program's own save uses, set aside as the program would
    std::memcpy(held, files::BUFFERT50, kGraBytes);
    files::capture_gra();
    std::memcpy(out.data(), files::BUFFERT50, kGraBytes);
    std::memcpy(files::BUFFERT50, held, kGraBytes);
    static_assert(sizeof display.palette == kPaletteRegisters);
    std::copy(display.palette.begin(), display.palette.end(), out.begin() + kGraBytes);
    return true;
}

namespace {

// What a path names that is no regular file, as a message says it; null
// for a regular file.
const char* kind_of(mode_t mode) {
    struct Kind {
        mode_t type;
        const char* name;
    };
    static constexpr Kind kKinds[] = {
        {S_IFDIR, "a directory"},    {S_IFIFO, "a FIFO"},    {S_IFCHR, "a character device"},
        {S_IFBLK, "a block device"}, {S_IFSOCK, "a socket"},
    };
    for (const Kind& k : kKinds)
        if ((mode & S_IFMT) == k.type) return k.name;
    return nullptr;
}

}  // namespace

// The faults are said in the order they are looked for: whether it can be
// read, its length, the .GRA's header as the editor's load takes it, and
// the palette.
KeptPicture read_session_picture(const std::string& path) {
    KeptPicture kept;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return kept;
    kept.state = KeptPictureState::Damaged;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!convert::read_whole(path, kSessionPictureBytes, bytes, why)) {
        // The reading refuses what is no regular file unread; which it is,
        // the file itself says.
        struct stat target {};
        const char* kind = ::stat(path.c_str(), &target) == 0 ? kind_of(target.st_mode) : nullptr;
        kept.fault = kind == nullptr
                         ? why
                         : std::string(S_ISLNK(st.st_mode) ? "is a link to " : "is ") + kind + ", not a regular file";
        return kept;
    }
    if (bytes.size() > kSessionPictureBytes) {
        kept.fault = "is longer than the " + std::to_string(kSessionPictureBytes) + " bytes of a session's picture";
        return kept;
    }
    if (bytes.size() < kSessionPictureBytes) {
        kept.fault = "holds " + std::to_string(bytes.size()) + " bytes, not the " +
                     std::to_string(kSessionPictureBytes) + " of a session's picture";
        return kept;
    }
    static convert::EditorMachine machine;  // booted once, at the first picture read
    convert::Sprite sprite;
    if (!machine.read(convert::Format::Gra, {bytes.begin(), bytes.begin() + kGraBytes}, sprite, why)) {
        kept.fault = "holds " + why;
        return kept;
    }
    for (std::size_t reg = 0; reg < kPaletteRegisters; ++reg) {
        const unsigned value = bytes[kGraBytes + reg];
        if (value >= platform::kColourCount) {
            kept.fault = "holds " + std::to_string(value) + " in palette register " + std::to_string(reg) +
                         ", where a register takes a colour value from 0 to " +
                         std::to_string(platform::kColourCount - 1);
            return kept;
        }
    }
    std::copy(bytes.begin(), bytes.end(), kept.bytes.begin());
    const platform::PaletteRegisters start = platform::default_palette();
    const bool blank = std::all_of(sprite.pixels.begin(), sprite.pixels.end(), [](uint8_t c) { return c == 0; }) &&
                       std::equal(start.begin(), start.end(), kept.bytes.begin() + kGraBytes);
    kept.state = blank ? KeptPictureState::Blank : KeptPictureState::Drawn;
    return kept;
}

}  // namespace host
