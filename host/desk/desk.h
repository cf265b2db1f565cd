// The desk: everything a user does at this computer reaches the program
// through it, keys and host actions alike, in the order given. It is the
// machine's key source; the window or a key script hands it inputs.
//
// Host actions act only while the program waits for a command (at a question
// or a name prompt a click or a file action does nothing; undo and redo type Ctrl-Z / Ctrl-Y
// there, as the PC's keyboard would; a drawing tool does nothing and says
// why). Mouse actions and tools become ordinary keys in the keyboard buffer;
// undo and redo restore a save state. The state at each wait for a command is
// an undo step; a mouse action, a drag included, or a tool is one.
//
//     host::desk::Desk desk(my_source);
//     platform::keyboard::set_source(&desk);   // run_editor does this
//     ... in my_source.more(desk, wait): desk.key(k); desk.click({3, 4}); ...
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "host/desk/fifo.h"
#include "host/desk/geometry.h"
#include "host/desk/history.h"
#include "host/desk/input.h"
#include "host/desk/mouse.h"
#include "host/desk/tools.h"
#include "platform/keyboard.h"

namespace host::desk {

class Desk;

// What the title says the first time an undo goes back over a save.
constexpr const char* kUndoKeepsFiles = "undo does not unsave files";
// What it says of a file action given away from the command loop.
constexpr const char* kFilesAtCommandLoop = "the file actions work only at the command loop";

// Where a desk's inputs come from once it has none queued.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Adds inputs to the desk. With `wait`, returns only once at least one was
    // added (or throws platform::MachineOff when none will ever come);
    // without, adds what there is now, possibly nothing.
    virtual void more(Desk& desk, bool wait) = 0;
};

struct DeskOptions {
    // Keep the undo history. Without it undo and redo do nothing at the
    // command loop, and no state is taken (a key script that names neither
    // runs at full speed).
    bool undo = true;
    std::size_t undo_steps = kUndoSteps;
    // Told kUndoKeepsFiles the first time an undo goes back over a save,
    // why a tool did nothing (kToolsAtCommandLoop and the like), and what a
    // file action did or why it did nothing.
    std::function<void(const char*)> notice;
    // Told of each file action once it is carried out: "" when it was done,
    // else why it did nothing. Without it, notice hears what the action did
    // (file_action_done) or why it did nothing.
    std::function<void(const Input&, const std::string& why)> file_acted;
    // Called whenever the program waits for a command, after the undo step
    // is taken (possibly more than once a wait; the machine may be read).
    std::function<void()> at_command;
    // Given the cells a copy took, as clipboard text, for the system's clipboard.
    std::function<void(const std::string&)> copied;
};

class Desk : public platform::keyboard::KeySource {
public:
    explicit Desk(InputSource& source, DeskOptions options = {});

    // Queue an input; it acts once everything queued before it has.
    void add(const Input& input);
    void key(const platform::keyboard::Key& key) { queue_.push_back({Queued::Kind::Key, key}); }
    void click(Cell cell) { add({Action::Click, {}, cell}); }
    void right_click(Cell cell) { add({Action::RightClick, {}, cell}); }
    void drag(Cell from, Cell to) { add({Action::Drag, {}, from, to}); }
    void drag_start(Cell cell) { add({Action::DragStart, {}, cell}); }
    void drag_to(Cell cell) { add({Action::DragTo, {}, {}, cell}); }
    void drag_end() { add({Action::DragEnd}); }
    void swatch(int colour) { add({Action::Swatch, {}, {}, {}, colour}); }
    void undo() { add({Action::Undo, kUndoKey}); }
    void redo() { add({Action::Redo, kRedoKey}); }
    // A drawing tool: input.action is Tool, or the Clip that comes before a paste.
    void tool(const Input& input) { add(input); }

    // A request of the host's own (a screenshot, a close) that must see the
    // program as it is after every input queued before it: it runs once the
    // program has read all their keys, wherever the program then is.
    void then(std::function<void()> request);

    // Keys of a host action that are one undo step however many commands
    // they run (a panel's load, a picture painted in): typed one per wait
    // from now. For a source to call while the desk is idle.
    void type_keys(const Keys& keys) { typing_.insert(typing_.end(), keys.begin(), keys.end()); }

    // Ctrl-Break at once: what is queued and the keyboard buffer are dropped.
    void break_now();

    // The DOS layer saved a file during the command now running (the window
    // hears of saves); an undo back over it gives the notice.
    void file_saved();

    // The colour a click paints with: the last colour key typed at the
    // command loop, swatch clicked or colour taken, kFirstBrush before any.
    int brush() const { return brush_; }
    // Nothing queued and no keys of an action still to be typed.
    bool idle() const { return queue_.empty() && typing_.empty(); }
    const History& history() const { return history_; }
    // The mirror mode, the selection and the copied cells.
    const ToolState& tools() const { return tools_; }

    // The machine asks for keys (platform::keyboard::KeySource).
    void fill(bool wait) override;

private:
    // What comes next: a key, held here, or the turn of the oldest of the
    // other inputs (in inputs_) or of the requests of then() (in requests_).
    // Keys come by the million from a key script; they are queued as the
    // few bytes they are.
    struct Queued {
        enum class Kind : uint8_t { Key, Input, Request };
        Kind kind = Kind::Key;
        platform::keyboard::Key key{};
    };

    bool at_command_loop() const;
    void perform(const Queued& q);
    void key_in_turn(const platform::keyboard::Key& key);
    void act(const Input& input);
    void stroke_to(Cell cell);
    void paint_in_stroke(Cell cell);
    void use_tool(const Input& input);
    void say(const char* why);
    void type(const platform::keyboard::Key& key);

    InputSource& source_;
    DeskOptions options_;
    History history_;
    Fifo<Queued> queue_;
    Fifo<Input> inputs_;
    std::deque<std::function<void()>> requests_;
    std::deque<platform::keyboard::Key> typing_;  // keys of an action, one per wait
    bool in_stroke_ = false;
    Cell stroke_at_{};
    int brush_ = kFirstBrush;
    ToolState tools_;
    bool saved_since_undo_ = false;
    bool notice_given_ = false;
};

}  // namespace host::desk
