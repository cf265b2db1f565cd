// Runs the editor on a freshly booted machine.
#pragma once

#include <cstddef>
#include <vector>

#include "host/desk/desk.h"
#include "host/desk/input.h"
#include "host/output/exit_status.h"
#include "platform/keyboard.h"

namespace host {

// Feeds a key script to the keyboard one key at a time, as the program reads:
// its keys, or runs of keys one after another (as a keys file checked in
// parts keeps them).
class ScriptKeys : public platform::keyboard::KeySource {
public:
    using Keys = std::vector<platform::keyboard::Key>;
    explicit ScriptKeys(Keys keys);
    explicit ScriptKeys(std::vector<Keys> runs);
    void fill(bool wait) override;

private:
    std::vector<Keys> runs_;
    std::size_t run_ = 0;
    const platform::keyboard::Key* next_ = nullptr;  // in runs_[run_], up to end_
    const platform::keyboard::Key* end_ = nullptr;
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
