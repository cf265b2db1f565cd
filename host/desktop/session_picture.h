// The picture a session would save now, kept beside its journal after each
// command so that `mosaiko recover` can give it back however the session
// ended, and that file read back. The file is 156 bytes: the 140 bytes of
// the .GRA the program's save (Alt-R) would write at this moment, then the
// 16 palette registers, one byte each, as --dump-palette writes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/files.h"

namespace host {

constexpr std::size_t kGraBytes = sizeof files::BUFFERT50;
constexpr std::size_t kPaletteRegisters = 16;
constexpr std::size_t kSessionPictureBytes = kGraBytes + kPaletteRegisters;

using SessionPicture = std::array<uint8_t, kSessionPictureBytes>;

// Takes the picture from the running machine through the program's own
// capture, leaving the machine as it was; false when the display is not in
// the graphics mode, so that no picture is shown to take.
bool capture_session_picture(SessionPicture& out);

// What a session's picture file holds.
enum class KeptPictureState {
    None,     // there is no file
    Damaged,  // it is no picture a session keeps
    Blank,    // the picture of a session that has drawn nothing: every cell colour 0, the default palette
    Drawn,
};

struct KeptPicture {
    KeptPictureState state = KeptPictureState::None;
    SessionPicture bytes{};
    std::string fault;  // what is wrong with a damaged one, to follow its name: "cannot be read: ..."
};

// Reads the picture file at `path` as the converter reads its inputs (a
// regular file only, no more of it than a picture's bytes, never waiting),
// and checks it: its .GRA part as the editor's load checks a .GRA, its
// palette registers for values a register can hold. Boots a machine of its
// own to check on, so it is for a process that runs no editor.
KeptPicture read_session_picture(const std::string& path);

}  // namespace host
