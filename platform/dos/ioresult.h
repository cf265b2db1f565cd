// The I/O result numbers of the DOS file layer, which the program reports by number.
#pragma once

#include <cstdint>

namespace platform::dos {

// I/O result numbers (DOS errors below 100, the runtime's own from 100).
constexpr int16_t kOk = 0;
constexpr int16_t kFileNotFound = 2;
constexpr int16_t kPathNotFound = 3;
constexpr int16_t kTooManyOpenFiles = 4;
constexpr int16_t kAccessDenied = 5;
constexpr int16_t kInvalidDrive = 15;
constexpr int16_t kDiskRead = 100;
constexpr int16_t kDiskWrite = 101;
constexpr int16_t kNotAssigned = 102;
constexpr int16_t kNotOpen = 103;
constexpr int16_t kNotOpenForInput = 104;
constexpr int16_t kNotOpenForOutput = 105;
constexpr int16_t kInvalidNumber = 106;

}  // namespace platform::dos
