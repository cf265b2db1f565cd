// The session journal: every key the window gives the program, written as a
// key script the moment it is given, so that `mosaiko --keys-file JOURNAL`
// replays a session that a crash or a slip of the keys cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace host {

// How many session journals are kept; the oldest go when a new one starts.
constexpr std::size_t kJournalsKept = 20;

// $XDG_STATE_HOME/mosaiko, else ~/.local/state/mosaiko; empty when neither
// can be named.
std::string journal_folder();

class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts a new journal in `folder` (made when missing) and removes the
    // oldest beyond kJournalsKept. False with a reason when it cannot.
    bool start(const std::string& folder, std::string& error);

    // Appends one key, or a host action already in key-script form. A write
    // that fails stops the journal; take_failure() then says why, once.
    void record(const platform::keyboard::Key& key);
    void record_script(std::string_view script);

    const std::string& path() const { return path_; }
    // The reason the journal stopped, handed over once; empty otherwise.
    std::string take_failure();

private:
    int fd_ = -1;
    std::string path_;
    std::string failure_;
};

}  // namespace host
