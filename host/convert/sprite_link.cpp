// The link's fragment written and read: its parts in one order when
// written, in any order when read, each at most once.
#include "host/convert/sprite_link.h"

#include <array>

#include "host/convert/base64url.h"
#include "host/convert/formats.h"
#include "host/convert/options.h"

namespace host::convert {
namespace {

// Turns a SpriteLink into fragment text and back. link_fragment writes the parts, and sprite_link
// puts an address before them. parse_link_fragment splits a fragment at each '&' and hands the
// value to the parser its key selects. The parsers return false with the reason in `why`, which
// the caller passes on unchanged. Reading checks only the encoding, sizes and ranges, so
// check_link_frames is the further step that has the editor's machine load each picture.
constexpr std::string_view kFpsKey = "fps=";
constexpr std::string_view kPaletteKey = "p=";
constexpr std::size_t kHexPerColour = 6;
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::array<std::string_view, 3> kLinkSchemes = {"http://", "https://", "file://"};

// Gives 0 to 15, or -1 for any other character, so a caller has to test the result before shifting
// it into a byte.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length is checked first, which keeps every index below inside `text`. `out` is assigned only
// once all digits are read, so a refused palette leaves it as it was.
bool parse_hex_palette(std::string_view text, Palette& out, std::string& why) {
    const std::size_t want = kHexPerColour * out.size();
    if (text.size() != want)
        return why = "the palette is " + std::to_string(out.size()) + " colours of six hexadecimal digits (" +
                     std::to_string(want) + " digits), not " + std::to_string(text.size()) + " characters",
               false;
    std::array<uint8_t, kHexPerColour / 2 * platform::kColourCount> v{};
    // k counts colour bytes, three to a colour: k = 4 reads digits 8 and 9, the green of colour 1,
    // and k / 3 = 1 is the number a refusal names.
    for (std::size_t k = 0; k < v.size(); ++k) {
        int hi = hex_value(text[2 * k]), lo = hex_value(text[2 * k + 1]);
        if (hi < 0 || lo < 0)
            return why = "the palette's colour " + std::to_string(k / 3) + " is not six hexadecimal digits", false;
        v[k] = static_cast<uint8_t>(hi << 4 | lo);
    }
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = {v[3 * n], v[3 * n + 1], v[3 * n + 2]};
    return true;
}

bool parse_fps(std::string_view text, int& fps, std::string& why) {
    // Zero is refused because an fps of 0 in SpriteLink means that none was given.
    if (!parse_option_number(text, fps) || fps < 1 || fps > kMostFps)
        return why = "fps is a number from 1 to " + std::to_string(kMostFps) + ", not \"" + std::string(text) + "\"",
               false;
    return true;
}

bool parse_frames(std::string_view text, SpriteLink& out, std::string& why) {
    std::vector<uint8_t> bytes;
    // The right side is built before the assignment, so the decoder's own reason ends up behind
    // the prefix.
    if (!base64url_decode(text, bytes, why)) return why = "the pictures are " + why, false;
    const std::size_t each = editor_file_bytes(Format::Gra);
    // No bytes at all would pass the next test, since 0 is a multiple of any size.
    if (bytes.empty()) return why = "the link holds no picture", false;
    if (bytes.size() % each != 0)
        return why = "the pictures are " + std::to_string(bytes.size()) +
                     " bytes, not a whole number of .GRA files of " + std::to_string(each),
               false;
    if (bytes.size() / each > kLinkMostFrames)
        return why = "the link holds " + std::to_string(bytes.size() / each) + " pictures, and at most " +
                     std::to_string(kLinkMostFrames) + " are taken",
               false;
    // Frames have no separators: the second begins at byte `each`, the third at twice that. The
    // size test above makes the last slice end exactly at the end of the bytes.
    for (std::size_t at = 0; at < bytes.size(); at += each)
        out.frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + each));
    return true;
}

}  // namespace

std::string palette_hex(const Palette& p) {
    std::string out;
    for (const platform::Rgb& c : p)
        for (uint8_t v : {c.r, c.g, c.b}) {
            // High digit first, as parse_hex_palette reads them: the byte 63 is written as "3f".
            out += kHexDigits[v >> 4];
            out += kHexDigits[v & 0xF];
        }
    return out;
}

bool parse_palette_hex(std::string_view text, Palette& out, std::string& why) {
    return parse_hex_palette(text, out, why);
}

// The frames are joined with nothing between them and cut apart again by size alone, so each has
// to be exactly one .GRA file long for the link to read back.
std::string link_fragment(const SpriteLink& link) {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& f : link.frames) all.insert(all.end(), f.begin(), f.end());
    std::string out = std::string(kLinkFramesKey) + base64url_encode(all);
    // An fps of 0 is left out, as the reader would refuse "fps=0".
    if (link.fps != 0) out += "&" + std::string(kFpsKey) + std::to_string(link.fps);
    if (link.palette) out += "&" + std::string(kPaletteKey) + palette_hex(*link.palette);
    return out;
}

std::string sprite_link(std::string_view base_url, const SpriteLink& link) {
    // With no '#' in the address, find gives npos and substr takes all of it.
    return std::string(base_url.substr(0, base_url.find('#'))) + "#" + link_fragment(link);
}

bool has_link_scheme(std::string_view address) {
    for (std::string_view s : kLinkSchemes)
        if (address.starts_with(s)) return true;
    return false;
}

bool looks_like_sprite_link(std::string_view arg) {
    std::size_t hash = arg.find('#');
    // The search starts at the '#', so an "s=" in the address's query does not count.
    return has_link_scheme(arg) && hash != std::string_view::npos &&
           arg.find(kLinkFramesKey, hash) != std::string_view::npos;
}

std::string_view fragment_of(std::string_view address) {
    std::size_t hash = address.find('#');
    return hash == std::string_view::npos ? address : address.substr(hash + 1);
}

bool parse_link_fragment(std::string_view fragment, SpriteLink& out, std::string& why) {
    // Nothing of an earlier link survives. After a failure `out` may hold the parts read before
    // the bad one, so it is only to be used when the result is true.
    out = {};
    if (fragment.size() > kLinkMostFragmentBytes)
        return why = "the link's fragment is " + std::to_string(fragment.size()) + " bytes, over the " +
                     std::to_string(kLinkMostFragmentBytes) + " a link may have",
               false;
    // The palette needs no such flag, because its optional already tells whether it was given.
    bool frames = false, fps = false;
    while (!fragment.empty()) {
        std::size_t amp = fragment.find('&');
        std::string_view part = fragment.substr(0, amp);
        // "s=AA&fps=8" gives "s=AA" and leaves "fps=8". One '&' at the end is harmless, while two
        // in a row make an empty part, which is refused as unknown.
        fragment = amp == std::string_view::npos ? std::string_view{} : fragment.substr(amp + 1);
        if (part.starts_with(kLinkFramesKey)) {
            if (frames) return why = "the link gives its pictures twice", false;
            if (!parse_frames(part.substr(kLinkFramesKey.size()), out, why)) return false;
            frames = true;
        } else if (part.starts_with(kFpsKey)) {
            if (fps) return why = "the link gives fps twice", false;
            if (!parse_fps(part.substr(kFpsKey.size()), out.fps, why)) return false;
            fps = true;
        } else if (part.starts_with(kPaletteKey)) {
            if (out.palette) return why = "the link gives its palette twice", false;
            Palette p{};
            if (!parse_hex_palette(part.substr(kPaletteKey.size()), p, why)) return false;
            out.palette = p;
        } else {
            // Only the text before '=' is quoted, so a long value stays out of the message.
            return why =
                       "the link has a part it does not know: \"" + std::string(part.substr(0, part.find('='))) + "\"",
                   false;
        }
    }
    if (!frames) return why = "the link holds no pictures (no s=)", false;
    return true;
}

bool check_link_frames(EditorMachine& machine, const SpriteLink& link, std::string& why) {
    for (std::size_t k = 0; k < link.frames.size(); ++k) {
        Sprite s;
        std::string reason;
        if (!machine.read(Format::Gra, link.frames[k], s, reason))
            return why = "picture " + std::to_string(k + 1) + " is not a .GRA the editor loads: " + reason, false;
    }
    return true;
}

}  // namespace host::convert
