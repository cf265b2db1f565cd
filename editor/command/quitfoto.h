// The exit command.
#pragma once

namespace editor {

// The exit command: "exit Y ?", then the word-array save as often as wanted.
void QUITFOTO();

}  // namespace editor
