// The desk: inputs in order, mouse actions and tools typed as keys, undo
// steps taken and restored at the command loop.
#include "host/desk/desk.h"

#include <utility>

#include "editor/command/mosaiko1.h"
#include "host/desk/disk_files.h"
#include "platform/console.h"

namespace host::desk {

using platform::keyboard::Key;

Desk::Desk(InputSource& source, DeskOptions options)
    : source_(source), options_(std::move(options)), history_(options_.undo_steps) {}

void Desk::add(const Input& input) {
    if (input.action == Action::Key) {
        queue_.push_back({Queued::Kind::Key, input.key});
        return;
    }
    inputs_.push_back(input);
    queue_.push_back({Queued::Kind::Input});
}

void Desk::then(std::function<void()> request) {
    requests_.push_back(std::move(request));
    queue_.push_back({Queued::Kind::Request});
}

void Desk::break_now() {
    queue_.clear();
    inputs_.clear();
    requests_.clear();
    typing_.clear();
    in_stroke_ = false;
    platform::keyboard::reset();
    platform::keyboard::push(platform::keyboard::kCtrlBreak);
}

void Desk::file_saved() { saved_since_undo_ = true; }

// The command loop's READKEY is the one that asks for keys with the flag up;
// a scan code still owed is read without asking.
bool Desk::at_command_loop() const { return editor::AWAITINGCOMMAND && !platform::crt::state().pending_scan; }

void Desk::type(const Key& key) { platform::keyboard::push(key); }

void Desk::fill(bool wait) {
    for (;;) {
        if (!platform::keyboard::empty()) return;
        if (!typing_.empty()) {
            type(typing_.front());
            typing_.pop_front();
            return;
        }
        if (!in_stroke_ && at_command_loop()) {
            if (options_.undo) history_.record();
            if (options_.at_command) options_.at_command();
        }
        if (queue_.empty()) {
            source_.more(*this, wait);
            if (queue_.empty()) return;  // nothing came, and none was waited for
            continue;
        }
        perform(queue_.pop_front());
    }
}

// A key goes to the keyboard buffer wherever the program is; at the command
// loop a colour key is the brush's colour from then on.
void Desk::key_in_turn(const Key& key) {
    if (at_command_loop())
        if (int colour = colour_of_key(key); colour >= 0) brush_ = colour;
    type(key);
}

void Desk::perform(const Queued& q) {
    switch (q.kind) {
        case Queued::Kind::Key: return key_in_turn(q.key);
        case Queued::Kind::Request: {
            std::function<void()> request = std::move(requests_.front());
            requests_.pop_front();
            request();
            return;
        }
        case Queued::Kind::Input: break;
    }
    const Input in = inputs_.pop_front();
    if (in.action == Action::DragEnd) {
        in_stroke_ = false;
        return;
    }
    if (!at_command_loop()) {
        // At a question or a prompt only keys count; undo and redo are the
        // keys they are on the PC.
        if (in.action == Action::Key || in.action == Action::Undo || in.action == Action::Redo) type(in.key);
        if (is_tool(in.action)) say(kToolsAtCommandLoop);
        if (is_file_action(in.action)) say(kFilesAtCommandLoop);
        return;
    }
    act(in);
}

void Desk::act(const Input& in) {
    switch (in.action) {
        case Action::Key: return key_in_turn(in.key);
        case Action::Click:
        case Action::DragStart: {
            Keys keys;
            append_mirrored_paint({in.from}, brush_, tools_.mirror, cursor_cell(), keys);
            typing_.insert(typing_.end(), keys.begin(), keys.end());
            if (in.action == Action::DragStart) {
                in_stroke_ = true;
                stroke_at_ = in.from;
            }
            return;
        }
        case Action::RightClick: {
            brush_ = cell_colour(in.from);
            Keys keys;
            append_way(cursor_cell(), in.from, keys);
            typing_.insert(typing_.end(), keys.begin(), keys.end());
            return;
        }
        case Action::Drag:
            inputs_.push_front({Action::DragEnd});
            queue_.push_front({Queued::Kind::Input});
            inputs_.push_front({Action::DragTo, {}, {}, in.to});
            queue_.push_front({Queued::Kind::Input});
            act({Action::DragStart, {}, in.from});
            return;
        case Action::DragTo:
            if (in_stroke_) stroke_to(in.to);
            return;
        case Action::PaintTo:
            if (in_stroke_) paint_in_stroke(in.to);
            return;
        case Action::Swatch: brush_ = in.colour & 15; return;
        case Action::Undo:
            if (options_.undo && history_.undo()) {
                if (std::exchange(saved_since_undo_, false) && !notice_given_ && options_.notice) {
                    notice_given_ = true;
                    options_.notice(kUndoKeepsFiles);
                }
            }
            return;
        case Action::Redo:
            if (options_.undo) history_.redo();
            return;
        case Action::DragEnd: return;  // handled before: it closes a stroke wherever the program is
        case Action::DeleteFile:
        case Action::RenameFile:
        case Action::DuplicateFile:
        case Action::DropFile: {
            std::string why = carry_out_file_action(in);
            if (options_.file_acted) return options_.file_acted(in, why);
            std::string said = why.empty() ? file_action_done(in) : why;
            say(said.c_str());
            return;
        }
        default: use_tool(in); return;
    }
}

// The program is at its command loop and has read every key before: the
// picture it shows is the one the tool starts from.
void Desk::use_tool(const Input& in) {
    const Picture now = shown_picture();
    ToolOutcome outcome = apply_tool(in, now, brush_, tools_);
    if (outcome.refusal) return say(outcome.refusal);
    if (!outcome.copied.empty() && options_.copied) options_.copied(outcome.copied);
    if (!outcome.picture) return;
    Keys keys;
    append_painting(now, *outcome.picture, cursor_cell(), keys);
    typing_.insert(typing_.end(), keys.begin(), keys.end());
}

void Desk::say(const char* why) {
    if (options_.notice) options_.notice(why);
}

void Desk::paint_in_stroke(Cell cell) {
    Keys keys;
    append_mirrored_paint({cell}, brush_, tools_.mirror, cursor_cell(), keys);
    typing_.insert(typing_.end(), keys.begin(), keys.end());
    stroke_at_ = cell;
}

void Desk::stroke_to(Cell cell) {
    Keys keys;
    append_mirrored_paint(line_walk(stroke_at_, cell), brush_, tools_.mirror, cursor_cell(), keys);
    typing_.insert(typing_.end(), keys.begin(), keys.end());
    stroke_at_ = cell;
}

}  // namespace host::desk
