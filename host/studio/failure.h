// Why a studio action was not done: a kind that code decides by, and the
// sentence the user is shown. Code never looks inside the sentence, so a
// message can be reworded without changing what the studio does.
#pragma once

#include <optional>
#include <string>

namespace host::studio {

enum class Problem {
    NameTaken,    // the disk already has a file of that name, in some case
    BadName,      // a name the program cannot be given, or of the wrong kind
    PictureOpen,  // the file is the picture being edited
    WrongKind,    // a file of a kind the action does not take
    TooLarge,     // larger than any file of its kind
    Unreadable,   // it could not be read, or did not read as its kind
    WriteFailed,  // the disk did not take the file
    Busy,         // the program is not waiting at its command loop
    NothingToDo,  // no frames to export, nothing to paint, and the like
    OutOfRange,   // a setting outside its limits
};

struct Failure {
    Problem kind;
    std::string text;
};

// An action's outcome: empty when it was done, else why not.
using Outcome = std::optional<Failure>;

inline Outcome failed(Problem kind, std::string text) { return Failure{kind, std::move(text)}; }

}  // namespace host::studio
