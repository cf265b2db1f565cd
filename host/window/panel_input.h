// The window's own events fed into Dear ImGui for the studio panel, in the
// strip's coordinates, so that nothing polls and an idle panel costs nothing.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <bitset>
#include <deque>

namespace host {

// The keys a text field and the panel's questions use, by the scan codes the
// events carry.
void map_panel_keys(ImGuiIO& io);

class PanelInput {
public:
    // Gives ImGui an event of the window; the strip starts at `display_w`.
    // `asking`: a question of the panel is open, and takes the keys. Keys go
    // to the panel too while one of its widgets is active or a text field
    // has the keyboard (a slider Ctrl+clicked into a field among them). True
    // when the panel took the event, so that the program must not see it;
    // `woke` says whether ImGui needs frames to settle it.
    bool feed(const SDL_Event& event, int display_w, bool asking, bool& woke);

    // Whether presses or releases still wait for their frames.
    bool pending() const { return !transitions_.empty(); }
    // Gives ImGui the next press or release, one per frame: ImGui sees a click
    // only when a frame falls between the two, and a quick click brings
    // both at once. True when there was one.
    bool next_frame(ImGuiIO& io);
    // Drops what waits, when no frame can be drawn to give it to ImGui, so
    // that it does not hold up the window's input.
    void drop_pending() { transitions_.clear(); }

private:
    struct Transition {
        bool key;  // a key of io.KeysDown, else a mouse button
        int index;
        bool down;
        ImVec2 at;    // where the mouse was when a button went down or up
        Uint16 mods;  // the modifier keys held then: a Ctrl+click is one
    };
    std::deque<Transition> transitions_;
    // Where the mouse went while presses or releases still waited: ImGui is
    // told once they are all given, so that each click lands where it was
    // made, not where the mouse has moved to since.
    ImVec2 moved_to_{};
    bool moved_ = false;
    // The keys whose press the panel took: their release is the panel's too,
    // even when the field or question that took the press has gone since, or
    // ImGui would hold them down and repeat them into the next one.
    std::bitset<SDL_NUM_SCANCODES> keys_held_;
    // The modifier keys as the last key event left them, whether the panel
    // took it or not: Ctrl held for the program still makes the next click
    // on a slider a Ctrl+click, which types its value.
    Uint16 mods_ = 0;
};

}  // namespace host
