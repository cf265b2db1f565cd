// The picture a session would save now, kept beside its journal after each
// command so that `mosaiko recover` can give it back however the session
// ended. The file is 156 bytes: the 140 bytes of the .GRA the program's save
// (Alt-R) would write at this moment, then the 16 palette registers, one
// byte each, as --dump-palette writes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace host
