// Six bits a character, four characters for every three bytes; the last
// group is cut short instead of padded.
#include "host/convert/base64url.h"

#include <array>

namespace host::convert {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kBitsPerChar = 6;
constexpr int kNotInAlphabet = -1;

// The value of each character, kNotInAlphabet for those outside the alphabet.
constexpr std::array<int, 256> kValues = [] {
    std::array<int, 256> v{};
    v.fill(kNotInAlphabet);
    for (std::size_t k = 0; k < kAlphabet.size(); ++k)
        v[static_cast<unsigned char>(kAlphabet[k])] = static_cast<int>(k);
    return v;
}();

}  // namespace

std::string base64url_encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounded up to whole characters: two bytes are 16 bits and need (16 + 5) / 6 = 3.
    out.reserve((bytes.size() * 8 + kBitsPerChar - 1) / kBitsPerChar);
    uint32_t held = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        // Bits already written stay in held and shift off its top; the 0x3F mask keeps them out of
        // later characters.
        held = (held << 8) | b;
        bits += 8;
        while (bits >= kBitsPerChar) {
            bits -= kBitsPerChar;
            out += kAlphabet[(held >> bits) & 0x3F];
        }
    }
    // The 2 or 4 bits left over are filled with zeros on the right: the byte 0xFF gives '_', then
    // 110000, which is 'w'.
    if (bits > 0) out += kAlphabet[(held << (kBitsPerChar - bits)) & 0x3F];
    return out;
}

bool base64url_decode(std::string_view text, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    if (text.size() % 4 == 1)
        return why = "not base64url: a length of " + std::to_string(text.size()) +
                     " characters encodes no whole number of bytes",
               false;
    uint32_t held = 0;
    int bits = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The cast keeps a char above 127 from becoming a negative index.
        int v = kValues[static_cast<unsigned char>(text[k])];
        if (v == kNotInAlphabet)
            return why = "not base64url: character " + std::to_string(k + 1) + " is not a letter, a digit, '-' or '_'",
                   false;
        held = (held << kBitsPerChar) | static_cast<uint32_t>(v);
        bits += kBitsPerChar;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(held >> bits));
        }
        // Keeps just the bits not yet output, so that the test after the loop sees nothing else.
        held &= (1U << bits) - 1;
    }
    // "_w" leaves four zero bits and passes; "_x" leaves 0001 and is refused, though out already
    // holds 0xFF.
    if (held != 0) return why = "not base64url: its last character has bits set beyond the last byte", false;
    return true;
}

}  // namespace host::convert
