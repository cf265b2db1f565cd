// Feeding the window's events to Dear ImGui for the panel.
#include "host/window/panel_input.h"

#include <imgui_internal.h>

#include <utility>

namespace host {

// Turns SDL window events into Dear ImGui input. Wheel steps and typed text reach ImGui's IO at
// once, while mouse buttons and the keys the panel takes wait in a queue that next_frame empties
// one entry per call. Each entry keeps the modifiers of its own moment, so a click is judged by
// the keys held when it was made. Key states are stored by scan code, so map_panel_keys must have
// filled io.KeyMap before ImGui can recognise Tab, Enter and the others.
void map_panel_keys(ImGuiIO& io) {
    static constexpr std::pair<ImGuiKey, SDL_Scancode> kKeys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        // A text field's Ctrl keys: select all, copy, paste, cut, undo, redo.
        {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    for (auto [key, scan] : kKeys) io.KeyMap[key] = scan;
}

namespace {

void set_mods(ImGuiIO& io, Uint16 mods) {
    io.KeyShift = (mods & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mods & KMOD_CTRL) != 0;
    io.KeyAlt = (mods & KMOD_ALT) != 0;
}

}  // namespace

bool PanelInput::feed(const SDL_Event& event, int display_w, bool asking, bool& woke) {
    ImGuiIO& io = ImGui::GetIO();
    auto inside = [&](int x) { return x >= display_w; };
    woke = false;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            // Window places become strip places: with display_w 640, x 700 becomes 60, while x 600
            // becomes -40, left of the strip, so ImGui no longer sees the mouse over a widget.
            ImVec2 at(static_cast<float>(event.motion.x - display_w), static_cast<float>(event.motion.y));
            if (transitions_.empty()) {
                io.MousePos = at;
            } else {
                moved_to_ = at;
                moved_ = true;
            }
            woke = true;
            // A left drag that ImGui has not claimed stays with the program even when it crosses
            // into the strip, so a stroke begun on the display is not cut off there.
            return inside(event.motion.x) && !(event.motion.state & SDL_BUTTON_LMASK && !io.WantCaptureMouse);
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only a press is turned away here: a release over the display is still queued, or a
            // slider pressed in the strip and let go outside it would stay held.
            if (event.type == SDL_MOUSEBUTTONDOWN && !inside(event.button.x)) {
                // A click on the display leaves any text field of the panel.
                ImGui::ClearActiveID();
                return false;
            }
            ImVec2 at(static_cast<float>(event.button.x - display_w), static_cast<float>(event.button.y));
            int b = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            transitions_.push_back({false, b, event.type == SDL_MOUSEBUTTONDOWN, at, mods_});
            moved_ = false;  // the button's place is the mouse's latest
            woke = true;
            return inside(event.button.x);
        }
        case SDL_MOUSEWHEEL:
            io.MouseWheel += static_cast<float>(event.wheel.y);
            woke = true;
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int scan = event.key.keysym.scancode;
            const bool down = event.type == SDL_KEYDOWN;
            // Read before the table changes below, so that a release can be matched to a press the
            // panel took, even when nothing in the panel wants keys any more.
            const bool held = scan >= 0 && scan < SDL_NUM_SCANCODES && keys_held_[scan];
            // Kept even when the key is left to the program, because the next button event queues
            // this value with its click.
            mods_ = event.key.keysym.mod;
            const bool widget_has_keys = io.WantTextInput || ImGui::GetActiveID() != 0;
            if (!widget_has_keys && !asking && !(held && !down)) {
                // Ctrl held or let go changes what a click does.
                if (transitions_.empty()) set_mods(io, mods_);
                return false;
            }
            if (scan >= 0 && scan < SDL_NUM_SCANCODES) {
                transitions_.push_back({true, scan, down, {}, mods_});
                keys_held_[scan] = down;
            } else {
                set_mods(io, mods_);
            }
            woke = true;
            return true;
        }
        case SDL_TEXTINPUT:
            if (!io.WantTextInput) return false;
            io.AddInputCharactersUTF8(event.text.text);
            woke = true;
            return true;
        default: return false;
    }
}

bool PanelInput::next_frame(ImGuiIO& io) {
    if (transitions_.empty()) return false;
    const Transition& t = transitions_.front();
    // Modifiers go in together with the key or button, so that one frame shows ImGui both; without
    // Ctrl, a Ctrl+click would be a plain click.
    set_mods(io, t.mods);
    if (t.key) {
        io.KeysDown[t.index] = t.down;
    } else {
        io.MousePos = t.at;
        io.MouseDown[t.index] = t.down;
    }
    transitions_.pop_front();
    if (transitions_.empty() && moved_) {
        io.MousePos = moved_to_;
        moved_ = false;
    }
    return true;
}

}  // namespace host
