// Strings of a fixed greatest length, as the program's string types are:
// assigning a longer value keeps its first N characters. No heap.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace editor {

template <std::size_t N>
struct PSTRING {
    static constexpr std::size_t kCapacity = N;
    std::size_t len = 0;
    char ch[N + 1] = {};

    PSTRING() = default;
    PSTRING(std::string_view s) { assign(s); }  // NOLINT: as a string assignment
    PSTRING(const char* s) { assign(s); }       // NOLINT: as a string assignment

    void assign(std::string_view s) {
        len = s.size() < N ? s.size() : N;
        std::memcpy(ch, s.data(), len);
        ch[len] = '\0';
    }
    void append(std::string_view s) {
        std::size_t room = N - len;
        std::size_t n = s.size() < room ? s.size() : room;
        std::memcpy(ch + len, s.data(), n);
        len += n;
        ch[len] = '\0';
    }
    std::string_view view() const { return {ch, len}; }
    const char* c_str() const { return ch; }
    bool empty() const { return len == 0; }
};

// Upper case as the program knows it: only a to z change.
constexpr char UPCASE(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

using STR10 = PSTRING<10>;
using STR14 = PSTRING<14>;
using STR35 = PSTRING<35>;

}  // namespace editor
