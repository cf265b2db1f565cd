// What the program's process gives back when it ends, in one place: the
// editor's own end (0 after its exit command, the DOS layer's code after
// Ctrl-Break), and what the host adds when the run or its command line went
// otherwise. The manual pages and --help tell the same numbers.
#pragma once

#include "platform/console.h"

namespace host {

// The editor's run.
constexpr int kBreakStatus = platform::crt::kBreakExitCode;  // Ctrl-Break ended it
constexpr int kSwitchedOffStatus = 3;                        // the keys ran out while the program waited for one
// The command line.
constexpr int kUsageStatus = 2;            // the command line is wrong
constexpr int kOutputFailedStatus = 4;     // the run ended, but a screenshot or dump could not be written
constexpr int kKeysFileChangedStatus = 5;  // the keys file changed or could no longer be read during the run
// `mosaiko convert`.
constexpr int kConvertFailedStatus = 1;  // some input could not be converted
constexpr int kConvertUsageStatus = 2;   // its command line is wrong
// `mosaiko recover`.
constexpr int kRecoverFailedStatus = 1;  // nothing to recover, or it could not be written
constexpr int kRecoverUsageStatus = 2;   // its command line is wrong

}  // namespace host
