// The command loop's key tables: which procedure each key code runs.
#pragma once

#include <cstdint>

namespace editor {

struct COMMAND {
    void (*run)(int16_t arg);  // nullptr: the key does nothing
    int16_t arg;
};

// Plain keys by their character code; extended keys by their scan code.
const COMMAND& PLAINKEY(uint8_t code);
const COMMAND& EXTENDEDKEY(uint8_t code);

}  // namespace editor
