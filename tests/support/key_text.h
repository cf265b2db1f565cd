// PC keys as text for test messages, shared by the keyboard tests of the window and the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace key_text {

using platform::keyboard::Key;

inline std::string show(const std::optional<Key>& k) {
    if (!k) return "nothing";
    if (k->brk) return "Ctrl-Break";
    return std::to_string(k->ch) + "/" + std::to_string(k->scan) + "h";
}

inline std::string show(const std::vector<Key>& keys) {
    std::string s = "[";
    for (const Key& k : keys) s += show(k) + " ";
    return s + "]";
}

// An extended key: character code 0 and this scan code.
constexpr Key ext(uint8_t scan) { return {0, scan}; }

}  // namespace key_text
