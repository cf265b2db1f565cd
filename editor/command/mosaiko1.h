// The main program: start-up and the command loop.
#pragma once

namespace editor {

extern bool GO;
extern char CH, CH2, ANS;

// True while the command loop waits for the first code of a command, so that
// the host can tell a key for a command from an answer to a question.
extern bool AWAITINGCOMMAND;

// Runs the editor from start-up to its end; leaves by platform::HALT.
void MOSAIKO1();

// Puts the program's static data back to what a fresh load of the program
// holds, so that one process can run the editor more than once.
void reset_program_data();

}  // namespace editor
