// The decisions both faces of the studio share.
#include "host/studio/flows.h"

#include "editor/command/mosaiko1.h"
#include "editor/screen/fileprompt.h"
#include "host/studio/file_ops.h"
#include "platform/console.h"
#include "platform/display.h"

namespace host::studio {

bool may_act(const desk::Desk& desk) {
    return desk.idle() && editor::AWAITINGCOMMAND && !platform::crt::state().pending_scan && !editor::TEXTSCREEN &&
           platform::display().mode == platform::VideoMode::Graphics320x200;
}

FilePlan file_plan(FileOp op, const std::filesystem::path& folder, std::string_view name, std::string_view to,
                   const PictureState& state) {
    FilePlan plan;
    const std::string from(name), target(to);
    switch (op) {
        case FileOp::Duplicate:
            plan.refusal = duplicate_action(folder, from, target, plan.action);
            plan.done = "Duplicated " + from + " as " + target + ".";
            break;
        case FileOp::Rename:
            plan.refusal = rename_action(folder, from, target, state, plan.action);
            plan.question = "Rename " + from + " to " + target + "?";
            plan.done = "Renamed " + from + " to " + target + ".";
            break;
        case FileOp::Delete:
            plan.refusal = delete_action(folder, from, state, plan.action);
            plan.question = "Delete " + from + " from the disk?";
            plan.done = "Deleted " + from + ".";
            break;
    }
    return plan;
}

}  // namespace host::studio
