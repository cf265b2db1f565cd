// What the studio's two faces, the window's panel and the page, decide the
// same way: when the studio may act on the program, and what the shelf's
// file actions ask and say. Each face only draws and forwards clicks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/desk/desk.h"
#include "host/studio/failure.h"
#include "host/studio/picture_state.h"

namespace host::studio {

// Whether the studio may type keys or act on the desk now: the program waits
// at its command loop on the graphics screen, with nothing queued.
bool may_act(const desk::Desk& desk);

// Said when a click comes while the studio may not act.
constexpr const char* kBusy = "the editor is at a prompt or busy: answer it first";

enum class FileOp { Duplicate, Rename, Delete };

// A shelf file action: the question asked before it (empty when none), the
// host action to journal and carry out, and what is said once it is done;
// or why it is refused.
struct FilePlan {
    std::string question;
    desk::Input action;
    std::string done;
    Outcome refusal;
};
FilePlan file_plan(FileOp op, const std::filesystem::path& folder, std::string_view name, std::string_view to,
                   const PictureState& state);

}  // namespace host::studio
