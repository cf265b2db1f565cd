// Reading a key script piece by piece, so that a script of any length is
// checked and run in the memory of one piece: every character is its own
// key, <Name> a key without a character or a host action.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/input.h"
#include "host/script/file_action_names.h"
#include "host/script/keyscript.h"
#include "host/script/script_actions.h"

namespace host {

// No key or action name is longer (a drop of the largest picture file is
// the longest); a longer one is refused once its '>' comes, without being held.
constexpr std::size_t kLongestKeyName = std::max(kLongestActionName, kLongestFileActionName);

// The keys of a text that holds keys alone, kept as a check reads them, up
// to `most` of them: such a text then runs without being read again.
struct KeptKeys {
    explicit KeptKeys(std::size_t most) : most(most) {}
    std::vector<platform::keyboard::Key> keys;
    std::size_t most;
    bool whole = true;  // every input read so far was a key, and is in `keys`

    void put(const platform::keyboard::Key& key) {
        if (!whole) return;
        if (keys.size() < most) keys.push_back(key);
        else give_up();
    }
    void give_up() {
        if (!whole) return;
        whole = false;
        std::vector<platform::keyboard::Key>().swap(keys);  // the memory goes back at once
    }
};

class ScriptReader {
public:
    // keys_only: host actions are faults (for callers that hold only keys).
    // `from`: the characters of the text before the first piece read, when
    // a reading starts part of the way in (where no name is open).
    explicit ScriptReader(bool keys_only = false, std::size_t from = 0) : keys_only_(keys_only), taken_(from) {}

    // Appends the inputs of the next piece of the text; false at the first
    // fault, which error() then tells, with its position in the whole text.
    bool read(std::string_view piece, std::vector<desk::Input>& out);
    // The same, the inputs queued on a desk as they are read.
    bool read(std::string_view piece, desk::Desk& desk);
    // The same reading, keeping only the keys, while the text is keys alone:
    // whether the text is good so far. A file is checked whole this way
    // before it runs.
    bool check(std::string_view piece, KeptKeys& kept);
    // The text has ended: false when a key name was left open.
    bool finish();

    const KeyScriptError& error() const { return error_; }
    // Whether an <Undo> or <Redo> has been read.
    bool names_undo() const { return names_undo_; }

private:
    template <typename Put>
    bool take(std::string_view piece, Put put);
    template <typename Put>
    bool name_ended(Put put);
    bool unclosed();
    bool nul_at(std::size_t position);

    // The last name of one key read, as its characters and its '>' lay in
    // the text: a script names the same few keys over and over, and a name
    // met again is known by one comparison of eight characters.
    struct LastName {
        uint64_t bytes = 0, mask = 0;  // no mask: none kept
        std::size_t length = 0;
        platform::keyboard::Key key{};
        const char* match(const char* name, const char* end, platform::keyboard::Key& found) const;
        void keep(const char* name, const char* end, const char* close, platform::keyboard::Key found);
    };

    bool keys_only_;
    std::size_t taken_ = 0;  // characters of the text before the piece being read
    bool in_name_ = false;
    bool name_too_long_ = false;  // the open name went past kLongestKeyName
    std::size_t name_at_ = 0;     // position of the '<' that opened it, from 1
    std::string name_;
    std::vector<desk::Input> actions_;  // of the name just read, when it is a host action's
    KeyScriptError error_;
    bool names_undo_ = false;
    LastName last_name_;
};

// A whole text at once, keys and host actions.
bool parse_script_inputs(std::string_view text, std::vector<desk::Input>& inputs, KeyScriptError& error);

}  // namespace host
