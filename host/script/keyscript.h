// The key-script language of the headless runner: each character is its own
// key, and <Name> names a key that has no character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace host {

struct KeyScriptError {
    std::size_t position = 0;  // 1-based character position in the text
    std::string message;
};

// Parses the whole text of keys alone (script_reader.h reads host actions
// too); on failure returns false and says where and why.
bool parse_script_keys(std::string_view text, std::vector<platform::keyboard::Key>& keys, KeyScriptError& error);

// No name of one key alone is longer.
constexpr std::size_t kLongestFixedKeyName = 16;

// The key of a name that stands for one key and nothing else (Enter, F5,
// Alt-R, ...), in any case: the quick look-up a key script makes first for
// every name, building nothing. False for any other name.
bool find_fixed_key_name(std::string_view name, platform::keyboard::Key& key);

// The same look-up for the name that starts at `name` and ends at the first
// '>' before `end`, made as the '>' is looked for: that '>', with the key,
// or null when no '>' comes soon enough or the name is not one key's.
const char* find_closed_fixed_key_name(const char* name, const char* end, platform::keyboard::Key& key);

// The key of a name written between < and >, in any case; false with the
// reason when it names none.
bool parse_key_name(std::string_view name, platform::keyboard::Key& key, std::string& why);

// The key as a key script writes it, so that parsing the text gives a key
// the program reads the same way: the character code of a plain key (its
// scan code is not read), the scan code of an extended one.
std::string key_script_text(const platform::keyboard::Key& key);

}  // namespace host
