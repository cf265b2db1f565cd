// The key-script reader: characters, key names and host action names.
#include "host/script/script_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/keyboard/pc_keys.h"

namespace host {
namespace {

using platform::keyboard::Key;

// The next '<' from p on, or null: the plain characters between two names
// are mostly none or one or two, too few to be worth a call to find.
const char* next_open(const char* p, const char* end) {
    for (const char* near = std::min(end, p + 8); p < near; ++p)
        if (*p == '<') return p;
    return p < end ? static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))) : nullptr;
}

constexpr std::size_t kWord = sizeof(uint64_t);
static_assert(std::endian::native == std::endian::little, "a name's first characters are a word's low bytes");

}  // namespace

const char* ScriptReader::LastName::match(const char* name, const char* end, Key& found) const {
    if (mask == 0 || static_cast<std::size_t>(end - name) < kWord) return nullptr;
    uint64_t w = 0;
    std::memcpy(&w, name, kWord);
    if ((w & mask) != bytes) return nullptr;
    found = key;
    return name + length;
}

void ScriptReader::LastName::keep(const char* name, const char* end, const char* close, Key found) {
    const auto with_close = static_cast<std::size_t>(close - name) + 1;
    if (static_cast<std::size_t>(end - name) < kWord || with_close > kWord) return;
    mask = with_close == kWord ? ~uint64_t{0} : (uint64_t{1} << (8 * with_close)) - 1;
    std::memcpy(&bytes, name, kWord);
    bytes &= mask;
    length = with_close - 1;
    key = found;
}

bool ScriptReader::unclosed() {
    error_ = {name_at_, "'<' starts a key name that has no closing '>' (write <lt> for the character <)"};
    return false;
}

template <typename Put>
bool ScriptReader::name_ended(Put put) {
    in_name_ = false;
    if (name_too_long_) {
        error_ = {name_at_, "key name too long: '<' starts a name of more than " + std::to_string(kLongestKeyName) +
                                " characters (write <lt> for the character <)"};
        return false;
    }
    desk::Input input;
    // Most names are of one key; no host action has such a name.
    if (find_fixed_key_name(name_, input.key)) {
        put(input.key);
        return true;
    }
    std::string why;
    actions_.clear();
    switch (parse_action_name(name_, actions_, why)) {
        case ActionName::Action:
            if (keys_only_) {
                why = "is a host action, not a key";
                break;
            }
            for (const desk::Input& a : actions_) {
                if (a.action == desk::Action::Undo || a.action == desk::Action::Redo) names_undo_ = true;
                put(a);
            }
            return true;
        case ActionName::NotAction:
            if (parse_key_name(name_, input.key, why)) {
                put(input.key);
                return true;
            }
            break;
        case ActionName::Bad: break;
    }
    error_.position = name_at_;
    error_.message.assign(1, '<').append(name_).append("> ").append(why);
    return false;
}

bool ScriptReader::nul_at(std::size_t position) {
    error_ = {position, "a NUL character cannot be typed"};
    return false;
}

// Where the inputs read go: a key alone, as most are, or a whole input.
template <typename Keys, typename Inputs>
struct Sink : Keys, Inputs {
    using Keys::operator();
    using Inputs::operator();
};
template <typename Keys, typename Inputs>
Sink(Keys, Inputs) -> Sink<Keys, Inputs>;

// A span at a time rather than a character at a time: a name up to its '>',
// plain characters up to the next '<'. Scripts are mostly names.
template <typename Put>
bool ScriptReader::take(std::string_view piece, Put put) {
    const auto& keys = pc_keys::char_keys();
    const char* const begin = piece.data();
    const char* const end = begin + piece.size();
    // The position in the whole text of a character of this piece, from 1.
    auto position = [this, begin](const char* c) { return taken_ + static_cast<std::size_t>(c - begin) + 1; };
    const char* p = begin;
    Key key;
    while (p < end) {
        if (in_name_) {
            const auto* close = static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
            const char* stop = close != nullptr ? close : end;
            const auto span = static_cast<std::size_t>(stop - p);
            if (const auto* nul = static_cast<const char*>(std::memchr(p, '\0', span))) return nul_at(position(nul));
            const std::size_t room = kLongestKeyName - name_.size();
            if (span > room) name_too_long_ = true;  // said at its '>', or as unclosed when none comes
            name_.append(p, std::min(span, room));
            p = stop;
            if (close == nullptr) break;
            ++p;
            if (!name_ended(put)) return false;
            continue;
        }
        // The last name again, straight after it: a script is mostly runs
        // of one key.
        while (static_cast<std::size_t>(end - p) > kWord && *p == '<') {
            const char* close = last_name_.match(p + 1, end, key);
            if (close == nullptr) break;
            put(key);
            p = close + 1;
        }
        const char* open = next_open(p, end);
        for (const char* stop = open != nullptr ? open : end; p < stop; ++p) {
            if (*p == '\0') return nul_at(position(p));
            put(keys[static_cast<unsigned char>(*p)]);
        }
        if (open == nullptr) break;
        // Most names are of one key and close within the piece: those are
        // looked up where they lie, without being gathered first.
        const char* close = last_name_.match(open + 1, end, key);
        if (close == nullptr && (close = find_closed_fixed_key_name(open + 1, end, key)) != nullptr)
            last_name_.keep(open + 1, end, close, key);
        if (close != nullptr) {
            put(key);
            p = close + 1;
            continue;
        }
        in_name_ = true;
        name_too_long_ = false;
        name_at_ = position(open);
        name_.clear();
        p = open + 1;
    }
    taken_ += piece.size();
    return true;
}

bool ScriptReader::read(std::string_view piece, std::vector<desk::Input>& out) {
    return take(piece, Sink{[&out](const Key& key) {
                                out.push_back({desk::Action::Key, key});
                            },
                            [&out](const desk::Input& input) { out.push_back(input); }});
}

bool ScriptReader::read(std::string_view piece, desk::Desk& desk) {
    return take(piece, Sink{[&desk](const Key& key) { desk.key(key); },
                            [&desk](const desk::Input& input) { desk.add(input); }});
}

bool ScriptReader::check(std::string_view piece, KeptKeys& kept) {
    return take(piece,
                Sink{[&kept](const Key& key) { kept.put(key); }, [&kept](const desk::Input&) { kept.give_up(); }});
}

bool ScriptReader::finish() { return in_name_ ? unclosed() : true; }

bool parse_script_inputs(std::string_view text, std::vector<desk::Input>& inputs, KeyScriptError& error) {
    inputs.clear();
    ScriptReader reader;
    bool ok = reader.read(text, inputs) && reader.finish();
    if (!ok) error = reader.error();
    return ok;
}

}  // namespace host
