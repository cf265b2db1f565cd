// What the desk is given to do, in the order the user gave it: a key for the
// keyboard buffer, or a host action (the mouse, a drawing tool, undo, redo)
// that becomes keys, or a restored state, when the program waits for a
// command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "host/desk/geometry.h"
#include "platform/keyboard.h"

namespace host::desk {

// The drawing tools, each named once here. Everything else about a tool (its
// key-script name, its key, its buttons, its help line and what it does to
// the picture) is its entry in the tool table, tool_table.h. Nothing depends
// on the order of this list.
// clang-format off
enum class Tool : uint8_t {
    Pencil, PixelPencil, Line, Rect, FilledRect, Ellipse, FilledEllipse, Fill, Select,
    SelectAll, SelectNone, Copy, Cut, Paste, PasteTransparent,
    FlipH, FlipV, RotateCW, RotateCCW, Rotate180, ShiftLeft, ShiftRight, ShiftUp, ShiftDown,
    Replace, Mirror,
};
// clang-format on

enum class Action : uint8_t {
    Key,         // `key` goes to the keyboard buffer as it is
    Click,       // left click on `from`: go there, paint with the brush
    RightClick,  // right click on `from`: go there, the brush takes its colour
    Drag,        // a straight drag from `from` to `to`: one undo step
    DragStart,   // a drag the window follows: the press on `from` ...
    DragTo,      // ... the pointer now on `to` (every cell between is painted) ...
    DragEnd,     // ... and the release, which closes its undo step
    PaintTo,     // in the drag under way, `to` alone is painted, no cell between
                 // (a pixel-perfect stroke, or one on the tiled preview)
    Swatch,      // click on swatch or label `colour`: the brush becomes it
    Undo,        // back one step (Ctrl-Z)
    Redo,        // forward one step (Ctrl-Y, Ctrl-Shift-Z)
    // The disk's files, changed by the host as the shelf does it (disk_files.h):
    // each names a file by its exact name on the disk, `file_name()`.
    DeleteFile,
    RenameFile,     // to `second()`
    DuplicateFile,  // as `second()`
    DropFile,       // a file brought in, its bytes `second()`, its own name `origin()`
    // A drawing tool, `tool`, one undo step; its entry in the tool table
    // (tool_table.h) says what it takes: the shapes paint with the brush in
    // the box of `from` and `to`.
    Tool,
    Clip,  // the copied cells become the rows of `text()` (the system clipboard's)
};

struct Input {
    Action action = Action::Key;
    platform::keyboard::Key key{};  // for Key
    Cell from{}, to{};              // for the mouse actions
    int colour = 0;                 // for Swatch, and the Replace and PasteTransparent tools
    int other = 0;                  // for the Replace tool
    uint8_t variant = 0;            // for the Mirror tool: the mode it sets (a Mirror)
    Tool tool = Tool::Pencil;       // for Tool
    // For Clip: its rows; for the file actions: the file's name and the
    // second name or the bytes, and for a file brought in, the name it came
    // with (empty in a replay, since a journal does not keep it). Shared by
    // every copy of the input, so that inputs of the other kinds (keys above
    // all, by the million in a key script) carry nothing to copy but numbers.
    struct Words {
        std::string first, second, origin;
    };
    std::shared_ptr<const Words> words{};

    const std::string& text() const { return words ? words->first : no_words(); }
    const std::string& file_name() const { return text(); }
    const std::string& second() const { return words ? words->second : no_words(); }
    const std::string& origin() const { return words ? words->origin : no_words(); }

    static const std::string& no_words() {
        static const std::string kNone;
        return kNone;
    }
};

// A Clip of this text: rows of hexadecimal colour digits, one row per line.
inline Input clip_input(std::string text) {
    Input in{Action::Clip};
    in.words = std::make_shared<const Input::Words>(Input::Words{std::move(text), {}, {}});
    return in;
}

// A file action on the file `name`, with the new name or the bytes as
// `second`; a dropped file's own name, when it came with one, as `origin`.
inline Input file_input(Action action, std::string name, std::string second = {}, std::string origin = {}) {
    Input in{action};
    in.words =
        std::make_shared<const Input::Words>(Input::Words{std::move(name), std::move(second), std::move(origin)});
    return in;
}

// The most cells one drag passes through. The pointer gives a longer stroke
// as several strokes of this many cells, one after another, and a journal
// holds it so.
constexpr std::size_t kMostDragCells = 1024;

// The PC keys that stand for undo and redo; the program ignores both at the
// command loop, and anywhere else the desk types them as they are.
constexpr platform::keyboard::Key kUndoKey{0x1A, 0x2C};
constexpr platform::keyboard::Key kRedoKey{0x19, 0x15};

}  // namespace host::desk
