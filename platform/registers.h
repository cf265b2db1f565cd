// The 8086 registers that the program loads before an interrupt, and the
// interrupt call itself.
#pragma once

#include <cstdint>

namespace platform {

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;

    uint8_t ah() const { return ax >> 8; }
    uint8_t al() const { return ax & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t ch() const { return cx >> 8; }
    uint8_t cl() const { return cx & 0xFF; }
    uint8_t dh() const { return dx >> 8; }
    uint8_t dl() const { return dx & 0xFF; }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | v << 8); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};

// Raises software interrupt `vector` with the registers.
void INTR(uint8_t vector, Registers& regs);

}  // namespace platform
