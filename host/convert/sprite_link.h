// A sprite in a link: an address whose fragment carries pictures, so that a
// sprite can be shared with nothing stored anywhere. The fragment is
//   s=FRAMES[&fps=N][&p=PALETTE]
// FRAMES is the pictures' .GRA bytes one after another (up to 16 of them) in
// base64url, N the frames a second of their animation, and PALETTE the
// sprite's 16 colours as 96 hexadecimal digits, RRGGBB for each colour
// number in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/palette.h"

namespace host::convert {

constexpr std::size_t kLinkMostFrames = 16;
// Far more than 16 frames take, and little enough for any chat or browser.
constexpr std::size_t kLinkMostFragmentBytes = 8 * 1024;
// What comes before the fragment's pictures, and what marks a link.
constexpr std::string_view kLinkFramesKey = "s=";

struct SpriteLink {
    std::vector<std::vector<uint8_t>> frames;  // each a .GRA file's bytes
    int fps = 0;                               // 0: not given
    std::optional<Palette> palette;
};

// The palette as the link writes it: 96 hexadecimal digits, lower case.
std::string palette_hex(const Palette& p);
// The palette as the link gives it (digits in either case): false with the
// reason when it is not 96 hexadecimal digits.
bool parse_palette_hex(std::string_view text, Palette& out, std::string& why);

// The fragment of the link, without its '#'.
std::string link_fragment(const SpriteLink& link);
// base_url (any fragment it has dropped) with the link's fragment.
std::string sprite_link(std::string_view base_url, const SpriteLink& link);

// Whether an address is an http, https or file one, as links are.
bool has_link_scheme(std::string_view address);

// Whether a command-line argument is meant as such a link rather than a
// file: an http, https or file address whose fragment has the pictures.
bool looks_like_sprite_link(std::string_view arg);

// The part after the first '#' of an address; the whole text when it has none.
std::string_view fragment_of(std::string_view address);

// Reads a fragment (without its '#'): false with the reason when it is over
// kLinkMostFragmentBytes, has no pictures, pictures that are not base64url
// or not a whole number of .GRA files, more than kLinkMostFrames of them, a
// bad fps or palette, or a part it does not know.
bool parse_link_fragment(std::string_view fragment, SpriteLink& out, std::string& why);

// Whether every frame is a .GRA the editor loads, as the machine reads it.
// False with the frame's number and the reason otherwise.
bool check_link_frames(EditorMachine& machine, const SpriteLink& link, std::string& why);

}  // namespace host::convert
