// Runs the editor on a freshly booted machine.
#pragma once

#include <cstddef>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/input.h"
#include "host/output/exit_status.h"
#include "platform/keyboard.h"

namespace host {

// Feeds a key script to the keyboard one key at a time, as the program reads.
class ScriptKeys : public platform::keyboard::KeySource {
public:
    explicit ScriptKeys(std::vector<platform::keyboard::Key> keys) : keys_(std::move(keys)) {}
    void fill(bool wait) override;

private:
    std::vector<platform::keyboard::Key> keys_;
    std::size_t next_ = 0;
};

// Hands a desk the inputs of a script held whole, one each time it asks.
class ScriptInputs : public desk::InputSource {
public:
    explicit ScriptInputs(std::vector<desk::Input> inputs) : inputs_(std::move(inputs)) {}
    void more(desk::Desk& desk, bool wait) override;

private:
    std::vector<desk::Input> inputs_;
    std::size_t next_ = 0;
};

// Whether the inputs hold an undo or a redo, so that a run needs the history.
bool names_undo(const std::vector<desk::Input>& inputs);
// Whether the inputs are keys alone, which run the same with or without the desk.
bool keys_alone(const std::vector<desk::Input>& inputs);

// Boots the machine, loads the program and runs it until it ends or the
// machine is switched off. Returns the exit status.
int run_editor(platform::keyboard::KeySource& keys, bool with_driver = true);

// The same, with the desk between the source and the machine: host actions
// act as they do in the window.
int run_on_desk(desk::InputSource& source, bool with_driver, const desk::DeskOptions& options);

}  // namespace host
