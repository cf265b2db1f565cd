// The BIOS keyboard buffer: pairs of character code and scan code, filled by
// the host, plus the Ctrl-Break key, which is not a key the program reads.
#pragma once

#include <cstdint>

namespace platform::keyboard {

struct Key {
    uint8_t ch = 0;  // 0 for an extended key
    uint8_t scan = 0;
    bool brk = false;  // Ctrl-Break
};

// Ctrl-Break, which ends the program at once, has neither code.
constexpr Key kCtrlBreak{0, 0, true};

// Where keys come from. The machine asks it only when the buffer is empty.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Put keys into the buffer. With `wait`, return only once at least one key
    // is in (or throw MachineOff when none will ever come); without, put in
    // what is there now, possibly nothing.
    virtual void fill(bool wait) = 0;
};

void set_source(KeySource* source);  // nullptr: no more keys will come

void push(Key key);  // a key that finds the buffer full is lost, as on the PC
bool empty();
Key peek();  // the oldest key; only when !empty()
Key pop();

// Blocks until a key is in the buffer (asking the source), or throws MachineOff.
void wait_for_key();
// Asks the source for keys without blocking when the buffer is empty.
void poll();

void reset();

}  // namespace platform::keyboard
