// One run of the editor on a fresh machine.
#include "host/desk/runner.h"

#include "editor/command/mosaiko1.h"
#include "platform/dos/dosfile.h"
#include "platform/machine.h"

namespace host {

ScriptKeys::ScriptKeys(Keys keys) { runs_.push_back(std::move(keys)); }

ScriptKeys::ScriptKeys(std::vector<Keys> runs) : runs_(std::move(runs)) {}

// Both pointers start null, so the first call loads the first run; the loop also steps over empty
// runs. One key is pushed a call, and `next_` keeps the place between calls.
void ScriptKeys::fill(bool wait) {
    while (next_ == end_ && run_ < runs_.size()) {
        next_ = runs_[run_].data();
        end_ = next_ + runs_[run_].size();
        ++run_;
    }
    if (next_ != end_) {
        platform::keyboard::push(*next_++);
        return;
    }
    // When the keys are used up, a program that must have one is ended by this exception, which
    // run_editor catches; a mere poll returns with nothing pushed.
    if (wait) throw platform::MachineOff{};
}

void ScriptInputs::more(desk::Desk& desk, bool wait) {
    if (next_ < inputs_.size()) {
        desk.add(inputs_[next_++]);
        return;
    }
    if (wait) throw platform::MachineOff{};
}

bool names_undo(const std::vector<desk::Input>& inputs) {
    for (const desk::Input& in : inputs)
        if (in.action == desk::Action::Undo || in.action == desk::Action::Redo) return true;
    return false;
}

bool keys_alone(const std::vector<desk::Input>& inputs) {
    for (const desk::Input& in : inputs)
        if (in.action != desk::Action::Key) return false;
    return true;
}

// The desk serves as the key source and outlives the run, but it is constructed before run_editor
// boots the machine.
int run_on_desk(desk::InputSource& source, bool with_driver, const desk::DeskOptions& options) {
    desk::Desk desk(source, options);
    return run_editor(desk, with_driver);
}

int run_editor(platform::keyboard::KeySource& keys, bool with_driver) {
    platform::boot_machine({with_driver});
    editor::reset_program_data();
    platform::keyboard::set_source(&keys);
    // Only a ProgramHalt replaces this value, so a plain return from MOSAIKO1 also gives
    // kSwitchedOffStatus.
    int status = kSwitchedOffStatus;
    try {
        editor::MOSAIKO1();
    } catch (const platform::ProgramHalt& halt) {
        status = halt.code;
    } catch (const platform::MachineOff&) {
        status = kSwitchedOffStatus;
    }
    // Reached after a halt, a switch-off or a plain return alike: the source belongs to the
    // caller, so the keyboard must not keep a pointer to it past this call.
    platform::keyboard::set_source(nullptr);
    platform::dos::close_all_files();
    return status;
}

}  // namespace host
