// The tool buttons' rows, labels and tips, from the tool keys' one table.
#include "host/studio/tool_buttons.h"

namespace host::studio {
namespace {

using enum ToolKey;

// Lays out the tool buttons and answers what each one says and whether it is lit. The rows fix the
// order on the panel, while labels come from the table below and tips from the shared key
// bindings. A key added to a row also needs an entry in kShort, or its button reads "?".
constexpr ToolKey kMouse[] = {Pencil, Line, Rect, FilledRect, Ellipse, FilledEllipse, Fill, Select};
constexpr ToolKey kSelection[] = {SelectAll, SelectNone, Copy, Cut, Paste, PasteTransparent};
constexpr ToolKey kTurns[] = {FlipH, FlipV, RotateCW, RotateCCW, Rotate180};
constexpr ToolKey kShifts[] = {ShiftLeft, ShiftRight, ShiftUp, ShiftDown, Replace, MirrorNext};

constexpr ToolButtonRow kRows[] = {{"Mouse", kMouse}, {"Selection", kSelection}, {"Turn", kTurns}, {"Shift", kShifts}};

// The labels fit a row of the panel's narrow strip; the tip has the words.
struct Short {
    ToolKey what;
    const char* label;
};
constexpr Short kShort[] = {
    {Pencil, "Pen"},        {Line, "Line"},
    {Rect, "Box"},          {FilledRect, "Box#"},
    {Ellipse, "Oval"},      {FilledEllipse, "Oval#"},
    {Fill, "Fill"},         {Select, "Sel"},
    {SelectAll, "All"},     {SelectNone, "None"},
    {Copy, "Copy"},         {Cut, "Cut"},
    {Paste, "Paste"},       {PasteTransparent, "Paste over"},
    {FlipH, "Flip H"},      {FlipV, "Flip V"},
    {RotateCW, "Rot R"},    {RotateCCW, "Rot L"},
    {Rotate180, "Rot 180"}, {ShiftLeft, "<"},
    {ShiftRight, ">"},      {ShiftUp, "^"},
    {ShiftDown, "v"},       {Replace, "Replace"},
    {MirrorNext, "Mirror"},
};

// Indexed by the mirror mode's numeric value, so the order here has to follow that enum.
constexpr const char* kMirrorLabels[] = {"Mirror: off", "Mirror: X", "Mirror: Y", "Mirror: XY"};

}  // namespace

// The spans point into constant arrays with static storage, so callers may keep them.
std::span<const ToolButtonRow> tool_button_rows() { return kRows; }

std::string tool_button_label(ToolKey what, desk::Mirror mirror) {
    if (what == MirrorNext) return kMirrorLabels[static_cast<int>(mirror) & 3];
    for (const Short& s : kShort)
        if (s.what == what) return s.label;
    return "?";
}

std::string tool_button_tip(ToolKey what) {
    for (const ToolBinding& b : tool_bindings())
        if (b.what == what) return std::string(b.does) + " (" + std::string(tool_key_text(what)) + ")";
    return {};
}

bool tool_button_lit(ToolKey what, ToolKey tool, desk::Mirror mirror) {
    if (what == MirrorNext) return mirror != desk::Mirror::Off;
    // The comparison relies on ToolKey's order: keys after Select are one-time actions and do not
    // light up, even if passed as the current tool.
    return what <= Select && what == tool;
}

}  // namespace host::studio
