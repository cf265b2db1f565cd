// What the desk is given to do, in the order the user gave it: a key for the
// keyboard buffer, or a host action (mouse, drawing tool, undo, redo) that
// becomes keys or a restored state when the program waits for a command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "host/desk/geometry.h"
#include "platform/keyboard.h"

namespace host::desk {

enum class Action : uint8_t {
    Key,         // `key` goes to the keyboard buffer as it is
    Click,       // left click on `from`: go there, paint with the brush
    RightClick,  // right click on `from`: go there, the brush takes its colour
    Drag,        // a straight drag from `from` to `to`: one undo step
    DragStart,   // a drag the window follows: the press on `from` ...
    DragTo,      // ... the pointer now on `to` (every cell between is painted) ...
    DragEnd,     // ... and the release, which closes its undo step
    Swatch,      // click on swatch or label `colour`: the brush becomes it
    Undo,        // back one step (Ctrl-Z)
    Redo,        // forward one step (Ctrl-Y, Ctrl-Shift-Z)
    // The drawing tools (tools.h), each one undo step; the shapes paint with
    // the brush in the box of `from` and `to`.
    Fill,  // flood fill from `from`
    Line,
    Rect,
    FilledRect,
    Ellipse,
    FilledEllipse,
    Mirror,   // the mirror mode becomes `variant` (a Mirror)
    Turn,     // flip, rotate or shift by `variant` (a Turn)
    Replace,  // colour `colour` becomes `other`
    Select,   // the selection becomes the box of `from` and `to`
    SelectAll,
    SelectNone,
    Copy,
    Cut,
    Paste,             // the copied cells with their top-left at `from`
    PasteTransparent,  // the same, cells of colour `colour` left out
    Clip,              // the copied cells become the rows of `text()` (the system clipboard's)
};

struct Input {
    Action action = Action::Key;
    platform::keyboard::Key key{};  // for Key
    Cell from{}, to{};              // for the mouse actions
    int colour = 0;                 // for Swatch, Replace and PasteTransparent
    int other = 0;                  // for Replace
    uint8_t variant = 0;            // for Mirror and Turn
    // For Clip: its rows, shared by every copy of the input, so that inputs
    // of the other kinds (keys above all, by the million in a key script)
    // carry nothing to copy but numbers.
    std::shared_ptr<const std::string> rows{};

    const std::string& text() const {
        static const std::string kNone;
        return rows ? *rows : kNone;
    }
};

// A Clip of this text: rows of hexadecimal colour digits, one a line.
inline Input clip_input(std::string text) {
    Input in{Action::Clip};
    in.rows = std::make_shared<const std::string>(std::move(text));
    return in;
}

// The most cells one drag passes through; the pointer gives a longer stroke
// as strokes of this many cells, one after another, as a journal holds it.
constexpr std::size_t kMostDragCells = 1024;

// The PC keys that stand for undo and redo; the program ignores both at the
// command loop, and anywhere else the desk types them as they are.
constexpr platform::keyboard::Key kUndoKey{0x1A, 0x2C};
constexpr platform::keyboard::Key kRedoKey{0x19, 0x15};

}  // namespace host::desk
