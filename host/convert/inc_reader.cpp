// The include file reader: strict, since only the editor's own export is a
// picture; anything else is refused with where it stops matching.
#include "host/convert/inc_reader.h"

namespace host::convert {
namespace {

// Walks once through the text with a single position: the keyword, the name up to the opening
// bracket, 256 numbers each with its comma, then the closing mark and the end of the text. The
// first mismatch stops it with a reason giving the byte. The sprite and the name are filled along
// the way, so after a failure they may hold part of the input.
constexpr std::string_view kKeyword = "Const  ";
constexpr std::string_view kOpen = " = ( ";
constexpr std::string_view kClose = ");";

// Counts bytes from 1 for the reader, while pos counts from 0. The bracket opened here is closed
// by the text each caller adds.
std::string at(std::size_t pos) {
    return "not an include file the editor exports (byte " + std::to_string(pos + 1) + ": ";
}

}  // namespace

bool parse_include(std::string_view text, Sprite& out, std::string& name, std::string& why) {
    if (text.substr(0, kKeyword.size()) != kKeyword) {
        why = at(0) + "it does not start with \"Const  \")";
        return false;
    }
    std::size_t open = text.find(kOpen, kKeyword.size());
    if (open == std::string_view::npos) {
        why = at(kKeyword.size()) + "no \" = ( \" after the name)";
        return false;
    }
    // The name ends at the first " = ( " and is taken as it stands; it may be empty.
    name.assign(text.substr(kKeyword.size(), open - kKeyword.size()));
    std::size_t pos = open + kOpen.size();
    for (int k = 0; k < kSpriteSide * kSpriteSide; ++k) {
        std::size_t start = pos;
        // Stopping at three digits keeps value below 1000, so a long run of digits cannot overflow
        // it.
        int value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            value = value * 10 + (text[pos++] - '0');
        std::size_t digits = pos - start;
        // Only the shortest spelling passes: "7" is taken, "07" is refused for its leading zero
        // and "16" for its value.
        if (digits == 0 || (digits > 1 && text[start] == '0') || value >= kColours) {
            why = at(start) + "number " + std::to_string(k + 1) + " of 256 is not a colour number 0 to 15)";
            return false;
        }
        // The last number needs its comma too, so the list ends in ",);".
        if (pos >= text.size() || text[pos] != ',') {
            why = at(pos) + "a comma must follow number " + std::to_string(k + 1) + ")";
            return false;
        }
        ++pos;
        out.at(k / kSpriteSide, k % kSpriteSide) = static_cast<uint8_t>(value);  // column by column
    }
    if (text.substr(pos, kClose.size()) != kClose) {
        why = at(pos) + "the list must end with \");\" after 256 numbers)";
        return false;
    }
    // Cannot wrap below zero, since the closing mark was just found at pos. Even a final line feed
    // counts as trailing.
    std::size_t trailing = text.size() - pos - kClose.size();
    if (trailing != 0) {
        why = at(pos + kClose.size()) + std::to_string(trailing) +
              (trailing == 1 ? " trailing byte" : " trailing bytes") + " after the export)";
        return false;
    }
    return true;
}

}  // namespace host::convert
