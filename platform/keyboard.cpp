// The BIOS keyboard buffer and the key source that fills it.
#include "platform/keyboard.h"

#include <array>

#include "platform/halt.h"
#include "platform/memory.h"

namespace platform::keyboard {
namespace {

// Larger than the PC's 15 keys: the host may push a whole burst of typing.
constexpr std::size_t kCapacity = 256;

std::array<Key, kCapacity> g_ring{};
std::size_t g_head = 0, g_count = 0;
KeySource* g_source = nullptr;

}  // namespace

void set_source(KeySource* source) { g_source = source; }

void push(Key key) {
    if (g_count == kCapacity) return;  // the PC beeps and drops the key
    g_ring[(g_head + g_count) % kCapacity] = key;
    ++g_count;
}

bool empty() { return g_count == 0; }
Key peek() { return g_ring[g_head]; }

Key pop() {
    Key k = g_ring[g_head];
    g_head = (g_head + 1) % kCapacity;
    --g_count;
    return k;
}

void wait_for_key() {
    while (empty()) {
        if (g_source == nullptr) throw MachineOff{};
        HostTurn host;
        g_source->fill(true);
    }
}

void poll() {
    if (empty() && g_source != nullptr) {
        HostTurn host;
        g_source->fill(false);
    }
}

void reset() { g_head = g_count = 0; }

}  // namespace platform::keyboard
