// Parsing and writing the names of the host's file actions.
#include "host/script/file_action_names.h"

#include <algorithm>

#include "host/desk/disk_files.h"
#include "host/output/ascii.h"

namespace host {
namespace {

using desk::Action;

// What follows a file action's word, each part after a '-'.
enum class Parts : uint8_t { Name, TwoNames, NameAndBytes };

struct NamedFileAction {
    std::string_view word;  // as the documentation spells it
    Action action;
    Parts parts;
    const char* shape;  // what to say when the parts are wrong
};

// The parser searches this table by word and file_action_text by action, so one row serves both
// directions.
constexpr NamedFileAction kFileActions[] = {
    {"DeleteFile", Action::DeleteFile, Parts::Name, "wants a file's name, -NAME"},
    {"RenameFile", Action::RenameFile, Parts::TwoNames, "wants a file's name and its new name, -NAME-NEW"},
    {"DuplicateFile", Action::DuplicateFile, Parts::TwoNames, "wants a file's name and the copy's, -NAME-NEW"},
    {"DropFile", Action::DropFile, Parts::NameAndBytes,
     "wants a file's name and its bytes in hexadecimal, -NAME-BYTES"},
};

constexpr char kDigits[] = "0123456789ABCDEF";

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ascii::lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hexadecimal digits at `at` of `text`, as a byte; -1 when they are not.
int byte_at(std::string_view text, std::size_t at) {
    // Both digits must lie inside the text: in "A%4" the digits would start at 2, and 3 is already
    // the size, so the answer is -1.
    if (at + 1 >= text.size()) return -1;
    int high = digit_value(text[at]), low = digit_value(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// A raw '-' would end the part early, '<' and '>' bracket the whole name in a script, and '%'
// begins an escape.
bool needs_escape(char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u > '~' || c == '%' || c == '-' || c == '<' || c == '>';
}

// No digits at all give no bytes and succeed, so a drop whose last part is empty, as in
// DropFile-A.GRA-, is an empty file. After a failure `bytes` may hold the part already decoded.
bool bytes_of_hex(std::string_view hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        int b = byte_at(hex, k);
        if (b < 0) return false;
        bytes.push_back(static_cast<char>(b));
    }
    return true;
}

std::string hex_of_bytes(std::string_view bytes) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (char c : bytes) {
        // As a plain char, a byte above 127 could be negative and index outside kDigits; as
        // unsigned, 0xE9 gives 'E' (14) and then '9'.
        auto u = static_cast<unsigned char>(c);
        hex += kDigits[u >> 4];
        hex += kDigits[u & 15];
    }
    return hex;
}

// A name part, unescaped and checked as a file's own name.
bool name_part(std::string_view text, std::string& name, std::string& why) {
    if (!unescape_file_name(text, name)) {
        why = "a '%' in a file's name wants two hexadecimal digits after it";
        return false;
    }
    if (std::string bad = desk::not_a_file_name(name); !bad.empty()) {
        why = "'" + std::string(text) + "': " + bad;
        return false;
    }
    return true;
}

}  // namespace

// For example, "MY-PIC 1.GRA" becomes "MY%2DPIC%201.GRA".
std::string escape_file_name(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (!needs_escape(c)) {
            out += c;
            continue;
        }
        auto u = static_cast<unsigned char>(c);
        out += '%';
        out += kDigits[u >> 4];
        out += kDigits[u & 15];
    }
    return out;
}

bool unescape_file_name(std::string_view text, std::string& name) {
    name.clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            name += text[k];
            continue;
        }
        int b = byte_at(text, k + 1);
        if (b < 0) return false;
        name += static_cast<char>(b);
        // Steps over the two digits, and the loop's own step passes the '%'. In "A%2DB" k goes
        // from 1 to 3 and then to 4, the 'B'. A decoded '%' is therefore not taken for the start
        // of another escape.
        k += 2;
    }
    return true;
}

// `out` grows only when the result is Action, by exactly one input; `why` is set only for Bad.
FileActionName parse_file_action_name(std::string_view name, std::vector<desk::Input>& out, std::string& why) {
    for (const NamedFileAction& a : kFileActions) {
        if (name.size() < a.word.size() || !ascii::same_ignoring_case(name.substr(0, a.word.size()), a.word)) continue;
        std::string_view rest = name.substr(a.word.size());
        // A longer word that merely begins with this one, such as "DeleteFiles", is not this
        // action. The bare word goes on and is refused below for its missing parts.
        if (!rest.empty() && rest[0] != '-') continue;
        // The parts, each after its '-'.
        std::vector<std::string_view> parts;
        // The cut comes before unescaping, so a %2D stays inside its name. "-A.GRA-B.GRA" gives
        // "A.GRA" and "B.GRA"; a '-' at the end gives an empty last part.
        while (!rest.empty() && rest[0] == '-') {
            rest.remove_prefix(1);
            std::size_t end = std::min(rest.find('-'), rest.size());
            parts.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
        const std::size_t wanted = a.parts == Parts::Name ? 1 : 2;
        if (parts.size() != wanted) {
            why = a.shape;
            return FileActionName::Bad;
        }
        std::string first, second;
        if (!name_part(parts[0], first, why)) return FileActionName::Bad;
        if (a.parts == Parts::TwoNames && !name_part(parts[1], second, why)) return FileActionName::Bad;
        if (a.parts == Parts::NameAndBytes && !bytes_of_hex(parts[1], second)) {
            why = a.shape;
            return FileActionName::Bad;
        }
        // The size is that of the decoded bytes, half the digits written, and a file of exactly
        // the limit is accepted.
        if (second.size() > help::kMaxPictureFileBytes && a.parts == Parts::NameAndBytes) {
            why = "drops a file larger than a picture file may be";
            return FileActionName::Bad;
        }
        out.push_back(desk::file_input(a.action, std::move(first), std::move(second)));
        return FileActionName::Action;
    }
    return FileActionName::NotFileAction;
}

// The inverse of parse_file_action_name, except that it adds the brackets, which the parser
// expects to be gone. An action outside the table gives an empty text.
std::string file_action_text(const desk::Input& input) {
    for (const NamedFileAction& a : kFileActions) {
        if (a.action != input.action) continue;
        std::string text = "<" + std::string(a.word) + "-" + escape_file_name(input.file_name());
        switch (a.parts) {
            case Parts::Name: break;
            case Parts::TwoNames: text += "-" + escape_file_name(input.second()); break;
            case Parts::NameAndBytes: text += "-" + hex_of_bytes(input.second()); break;
        }
        return text + ">";
    }
    return "";
}

}  // namespace host
