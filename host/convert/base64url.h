// Base64 with the URL's alphabet ('-' and '_' for '+' and '/') and no '='
// padding, as a link's fragment carries bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::convert {

std::string base64url_encode(const std::vector<uint8_t>& bytes);

// False with the reason when the text is not base64url: a character outside
// its alphabet, padding, or a length no bytes encode to (one character left
// over, or unused bits that are not zero).
bool base64url_decode(std::string_view text, std::vector<uint8_t>& out, std::string& why);

}  // namespace host::convert
