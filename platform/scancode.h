// The scan codes of the PC keyboard that the program, the key script and the
// window's key map name: the second code of an extended key.
#pragma once

#include <cstdint>

namespace platform::scan {

// Alt with a letter gives that letter key's own scan code.
enum Code : uint8_t {
    kEsc = 0x01,
    kBackspace = 0x0E,
    kTab = 0x0F,
    kAltQ = 0x10,
    kAltR = 0x13,
    kAltT = 0x14,
    kAltP = 0x19,
    kEnter = 0x1C,
    kAltA = 0x1E,
    kAltS = 0x1F,
    kAltD = 0x20,
    kAltG = 0x22,
    kAltL = 0x26,
    kAltC = 0x2E,
    kAltB = 0x30,
    kAltM = 0x32,
    kRotationZero = 0x3A,  // no key of its own: palette rotation 0
    kF1 = 0x3B,
    kF10 = 0x44,
    kHome = 0x47,
    kUp = 0x48,
    kPageUp = 0x49,
    kLeft = 0x4B,
    kRight = 0x4D,
    kEnd = 0x4F,
    kDown = 0x50,
    kPageDown = 0x51,
    kInsert = 0x52,
    kDelete = 0x53,
    kShiftF1 = 0x54,
    kShiftF5 = 0x58,
    kCtrlF1 = 0x5E,
    kAltF1 = 0x68,
    kCtrlLeft = 0x73,
    kCtrlRight = 0x74,
    kCtrlEnd = 0x75,
    kCtrlPageDown = 0x76,
    kCtrlHome = 0x77,
    kAltDigitRow = 0x78,  // Alt-1 .. Alt-9, Alt-0, Alt--, Alt-= give 78h .. 83h
    kCtrlPageUp = 0x84,
    kRightAlias = 0xF4,  // no key of its own: moves the cursor right as Right does
};

}  // namespace platform::scan
