// Letters A to Z in either case, without the locale: the editor's file
// layer, its key names and the converter's formats know only these, whatever
// language the computer is set to.
#pragma once

#include <string>
#include <string_view>

namespace host::ascii {

// The lower-case letter of A to Z; every other character as it is.
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with A to Z made lower case.
inline std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Whether two texts are the same when A to Z count as a to z.
constexpr bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower(a[k]) != lower(b[k])) return false;
    return true;
}

}  // namespace host::ascii
