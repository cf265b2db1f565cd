// Turning a name as typed for DOS into a path on the host: the DOS layer's own
// steps (platform/dos/dosname.h is what the rest of the machine asks).
#pragma once

#include <cstdint>

#include "platform/dos/dosname.h"

namespace platform::dos::detail {

struct HostName {
    char path[kHostPathMax];  // relative to the current directory ("." for itself)
    bool exists;              // the path names an existing entry (possibly a directory)
};

// The drive prefix goes, `\` is a separator, a leading separator means the
// current directory, and each component that exists is taken with the case it
// has on the host. Gives 0, or the I/O result number of a name that cannot be
// resolved (a missing directory is 3; a missing final component is not an error).
int16_t resolve_name(const char* typed, HostName& out);

// Where a save through a dangling symbolic link goes, as the host would
// create it on opening the link: the path in which the chain of links from
// `link` ends, naming nothing yet. Gives 0 or an errno (ELOOP for a cycle).
int dangling_link_end(const char* link, char (&out)[kHostPathMax]);

}  // namespace platform::dos::detail
